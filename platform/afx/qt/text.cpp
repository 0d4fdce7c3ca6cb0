/*
 * Stateless conversions between the window model's Windows-1252 strings, pictures and fonts and
 * their Qt counterparts. Text passes through UTF-16 in both directions with one code page, and the
 * line variants wrap the plain ones, translating line ends on the QString. The two position
 * functions walk the model text by the same pairing rule, so an offset is mapped without
 * converting the string. A model font becomes a list of faces and a pixel size in a QFont, whose
 * metrics then give the dialog units.
 */
#include "platform/afx/qt/text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>
#include <cstdlib>

#include "platform/win32/codepages.h"

namespace afx::qt {

namespace {
constexpr UINT kAnsiCodePage = 1252;
}

QString toQt(const char* s) {
    if (!s || !*s) return QString();
    std::u16string u = pf::win32::toUtf16(std::string_view(s), kAnsiCodePage);
    return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}

QString toQt(const CString& s) {
    if (s.IsEmpty()) return QString();
    // The length is passed explicitly, so a zero byte inside the CString does not end the text, as
    // it would in the const char* overload.
    std::u16string u =
        pf::win32::toUtf16(std::string_view(s.GetString(), static_cast<size_t>(s.GetLength())), kAnsiCodePage);
    // QString copies the units, so the local buffer may go when the function returns.
    return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}

CString fromQt(const QString& s) {
    if (s.isEmpty()) return CString();
    std::string b = pf::win32::fromUtf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size())), kAnsiCodePage);
    return CString(b.c_str(), static_cast<int>(b.size()));
}

QString toQtLines(const CString& s) {
    QString q = toQt(s);
    // Pairs go first: if a lone "\r" were replaced before them, "\r\n" would become two line ends.
    // "a\r\nb\rc" gives "a\nb\nc".
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    q.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return q;
}

CString fromQtLines(const QString& s) {
    QString q = s;
    q.replace(QChar(0x2029), QLatin1Char('\n'));  // the paragraph separator of Qt's text documents
    // Runs after the paragraph separators have become "\n", so that they get their "\r" as well.
    q.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return fromQt(q);
}

// Each model character is one UTF-16 unit (Windows-1252 lies in the basic plane); only the "\r"
// of a "\r\n" pair has no Qt character of its own.
int qtPosition(const CString& model, int pos) {
    int n = model.GetLength();
    if (pos > n) pos = n;
    // In "a\r\nb", pos 3 counts 'a' and "\n" and gives 2. Pos 2, inside the pair, gives 1, the
    // same as the place before it.
    int q = 0;
    for (int i = 0; i < pos; ++i)
        if (!(model[i] == '\r' && i + 1 < n && model[i + 1] == '\n')) ++q;
    return q;
}

int modelPosition(const CString& model, int qtPos) {
    int n = model.GetLength();
    int q = 0, i = 0;
    // A pair is stepped over as one Qt character, so the result never falls inside it: in
    // "a\r\nb", qtPos 2 gives 3. A qtPos past the end gives n.
    while (i < n && q < qtPos) {
        if (model[i] == '\r' && i + 1 < n && model[i + 1] == '\n') ++i;
        ++i;
        ++q;
    }
    return i;
}

QString withoutMnemonic(const QString& s) {
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // Skipping the mark and appending what follows handles "&&" and "&x" alike; a lone "&" at
        // the end is dropped. "A && &B&" gives "A & B".
        if (s[i] == QLatin1Char('&') && i + 1 < s.size()) ++i;
        else if (s[i] == QLatin1Char('&')) continue;
        r += s[i];
    }
    return r;
}

QImage toQImage(const afx::ui::Image& image) {
    // SVG data takes precedence: when it is present the pixels are not looked at, even if the SVG
    // is invalid.
    if (!image.svg.empty()) {
        if (image.width <= 0 || image.height <= 0) return QImage();
        QSvgRenderer svg(QByteArray::fromRawData(image.svg.data(), static_cast<qsizetype>(image.svg.size())));
        if (!svg.isValid()) return QImage();
        QImage q(image.width, image.height, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, and the drawing need not cover all of it.
        q.fill(Qt::transparent);
        QPainter p(&q);
        svg.render(&p, QRectF(0, 0, image.width, image.height));
        return q;
    }
    // The sides are checked as positive before the casts to size_t, where a negative value would
    // turn into a huge one.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return QImage();
    QImage q(image.width, image.height, QImage::Format_ARGB32);
    for (int y = 0; y < image.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(q.scanLine(y));
        for (int x = 0; x < image.width; ++x)
            line[x] = image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)];
    }
    return q;
}

namespace {
// Faces of the Windows fonts the programs name, with what is likely on a Linux host after them.
QStringList facesFor(const QString& face, QFont::StyleHint& hint) {
    QString f = face.toLower();
    if (f.contains(QLatin1String("courier")) || f.contains(QLatin1String("console")) || f.contains(QLatin1String("fixedsys")) ||
        f.contains(QLatin1String("terminal")) || f.contains(QLatin1String("mono"))) {
        hint = QFont::Monospace;
        return {face, QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Monospace")};
    }
    // "MS Serif" is a serif face, but "MS Sans Serif" contains "serif" too, hence the test for
    // "sans".
    if (f.contains(QLatin1String("times")) || (f.contains(QLatin1String("serif")) && !f.contains(QLatin1String("sans")))) {
        hint = QFont::Serif;
        return {face, QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif"), QStringLiteral("Serif")};
    }
    hint = QFont::SansSerif;
    // No free face has the metrics of MS Sans Serif: dialog units follow the face drawn (its own
    // average width and height), and DejaVu Sans, wide for its average, leaves each text of a
    // template made for MS Sans Serif the room it had there.
    return {face, QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")};
}
}  // namespace

QFont toQFont(const afx::ui::FontObject& f) {
    QFont::StyleHint hint = QFont::SansSerif;
    QString face = toQt(f.logFont.lfFaceName);
    if (face.isEmpty()) face = QStringLiteral("MS Sans Serif");
    QFont q;
    q.setFamilies(facesFor(face, hint));
    q.setStyleHint(hint);
    // A height wins over the point size, and its sign is dropped. Without one, 80 tenths of a
    // point give 80 * 96 / 720 = 10.67, rounded by MulDiv to 11 pixels.
    int px = f.logFont.lfHeight != 0 ? std::abs(static_cast<int>(f.logFont.lfHeight)) : MulDiv(f.pointSizeTenths, 96, 720);
    q.setPixelSize(px > 0 ? px : 11);
    q.setBold(f.logFont.lfWeight >= FW_SEMIBOLD);
    q.setItalic(f.logFont.lfItalic != 0);
    q.setUnderline(f.logFont.lfUnderline != 0);
    q.setStrikeOut(f.logFont.lfStrikeOut != 0);
    return q;
}

SIZE dialogBaseUnits(const QFont& font) {
    QFontMetrics m(font);
    int letters = m.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Adding 1 before halving rounds the average up at a half: a width of 338 gives 13, then 7,
    // while 312 gives 12, then 6.
    return SIZE{(letters / 26 + 1) / 2, m.height()};
}

QFont defaultDialogFont() {
    afx::ui::FontObject f;
    // Being nonzero, this height sets the size in toQFont; the point size below comes to the same
    // 11 pixels.
    f.logFont.lfHeight = -11;
    f.logFont.lfWeight = FW_NORMAL;
    std::snprintf(f.logFont.lfFaceName, sizeof f.logFont.lfFaceName, "%s", "MS Sans Serif");
    f.pointSizeTenths = 80;
    return toQFont(f);
}

}  // namespace afx::qt
