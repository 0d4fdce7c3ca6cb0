// The edges between the window model and Qt: Windows-1252 text to UTF-16 and back, multi-line
// text ("\r\n" in the model, "\n" in Qt) with its character positions, mnemonics, pictures and
// fonts.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>

#include "platform/afx/core/afxstr.h"
#include "platform/afx/ui/model.h"

namespace afx::qt {

QString toQt(const CString& s);
QString toQt(const char* s);
CString fromQt(const QString& s);

// Multi-line text: "\r\n" and a lone "\r" of the model are one "\n" in Qt; Qt's "\n" is "\r\n".
QString toQtLines(const CString& s);
CString fromQtLines(const QString& s);
// A character position of the model text in the Qt text of toQtLines(model), and back.
int qtPosition(const CString& model, int pos);
int modelPosition(const CString& model, int qtPos);

// Text of a static without its mnemonic marks: "&&" is "&", "&x" is "x".
QString withoutMnemonic(const QString& s);

// A picture of the model as Qt's (an SVG document drawn at the picture's size); null when empty.
QImage toQImage(const afx::ui::Image& image);

// The Qt font of a font of the model: its face (with look-alikes of the Windows faces as
// fall-backs), its height in pixels at 96 dpi, weight and slant.
QFont toQFont(const afx::ui::FontObject& f);
// The font of the template font of the dialogs (MS Sans Serif 8): what a window without a font shows.
QFont defaultDialogFont();
// The dialog base units of a Qt font: the width of "A".."Z" and "a".."z" / 26, plus 1, halved
// (whole pixels, as the window system rounds it), and the font's height.
SIZE dialogBaseUnits(const QFont& font);

}  // namespace afx::qt
