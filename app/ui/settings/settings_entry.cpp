/*
 * Builds a flat, fixed-height settings row as a QPushButton whose own layout holds a stretching
 * text label and a 22 px chevron. Both labels let mouse events pass through, so a click anywhere
 * on the row lands on the button.
 */
#include "ui/settings/settings_entry.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>

using namespace Qt::StringLiterals;

SettingsEntry::SettingsEntry(const QString &text, QWidget *parent) : QPushButton(parent)
{
    setObjectName(u"settingsEntry"_s);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kHeight);
    // A row of the list, not a raised button: no shadow behind its text.
    setFlat(true);
    // The #settingsEntry selector keeps these rules off the child labels, and equal min-height and
    // max-height match setFixedHeight at 56 px.
    setStyleSheet(u"QPushButton#settingsEntry { background: transparent; border: none; border-radius: 0;"
                  u" min-height: %1px; max-height: %1px; padding: 0; }"
                  u"QPushButton#settingsEntry:hover { background: rgba(0,0,0,0.04); }"
                  u"QPushButton#settingsEntry:focus { background: rgba(4,153,212,0.10); }"_s.arg(kHeight));
    auto *label = new QLabel(text);
    label->setObjectName(u"entryText"_s);
    label->setStyleSheet(u"color: #1F2937; font-size: 16px; font-weight: 500;"_s);
    auto *arrow = new QLabel;
    arrow->setPixmap(QIcon(u":/quenlo/settings/chevron.svg"_s).pixmap(22, 22));
    // Clicks, presses and hover go straight to the button instead of stopping at a label.
    for (QLabel *part : {label, arrow})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 4, 0);
    row->addWidget(label, 1);
    row->addWidget(arrow);
}
