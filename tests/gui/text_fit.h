// Whether a control's text fits its widget, by the metrics of the font the widget draws with: a
// static's text (word-wrapped where the static wraps) within its rectangle, a button's, check
// box's and radio button's text (or picture) within the part of the widget its style leaves for it,
// a group box's title within the box.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QWidget>
#include <string>

namespace guitest {

inline std::string describe(const QString& text, QSize need, QSize have) {
    return "\"" + text.toStdString() + "\" needs " + std::to_string(need.width()) + "x" + std::to_string(need.height()) +
           " px, has " + std::to_string(have.width()) + "x" + std::to_string(have.height());
}

// Empty when the widget's text fits, else what it needs and what it has.
inline std::string textOverflow(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty()) return {};
        QRect r = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        int flags = static_cast<int>(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
        QRect need = l->fontMetrics().boundingRect(r, flags, l->text());
        if (need.width() <= r.width() && need.height() <= r.height()) return {};
        return describe(l->text(), need.size(), r.size());
    }
    if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        if (g->title().isEmpty()) return {};
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        if (label.left() >= 0 && label.right() < g->width() && label.height() <= g->height()) return {};
        return describe(g->title(), label.size(), QSize(g->width() - std::max(0, label.left()), g->height()));
    }
    auto* b = qobject_cast<const QAbstractButton*>(w);
    if (!b || (b->text().isEmpty() && b->icon().isNull())) return {};
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QStyle::SubElement part = qobject_cast<const QCheckBox*>(b)      ? QStyle::SE_CheckBoxContents
                              : qobject_cast<const QRadioButton*>(b) ? QStyle::SE_RadioButtonContents
                                                                     : QStyle::SE_PushButtonContents;
    QRect r = b->style()->subElementRect(part, &opt, b);
    QSize need(0, 0);
    if (!b->text().isEmpty()) need = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
    if (!b->icon().isNull()) need = QSize(need.width() + b->iconSize().width() + (b->text().isEmpty() ? 0 : 4),
                                          std::max(need.height(), b->iconSize().height()));
    if (need.width() <= r.width() && need.height() <= r.height()) return {};
    return describe(b->text(), need, r.size());
}

}  // namespace guitest
