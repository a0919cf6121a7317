/*
 * Lays out a page's top bar as three columns: a left column holding the optional back button, the
 * centred title label, and a right column whose layout, m_actions, receives the buttons made by
 * addAction.
 */
#include "ui/theme/top_bar.h"

#include "ui/navigation/w_router_pp.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;

TopBar::TopBar(const QString &title, bool withBack, QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
    , m_actions(new QHBoxLayout)
{
    setProperty("role", u"topBar"_s);
    // Lets a style sheet paint the bar's background, which a plain QWidget subclass would not.
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(u"topBar"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    auto *left = new QWidget(this);
    auto *leftRow = new QHBoxLayout(left);
    leftRow->setContentsMargins(0, 0, 0, 0);
    if (withBack) {
        m_back = new QToolButton(left);
        m_back->setObjectName(u"back"_s);
        m_back->setIcon(QIcon(u":/quenlo/theme/back.svg"_s));
        m_back->setIconSize({22, 22});
        m_back->setToolTip(tr("Back"));
        m_back->setCursor(Qt::PointingHandCursor);
        leftRow->addWidget(m_back);
        connect(m_back, &QToolButton::clicked, this, [this] { WRouterPP::pop(this); });
    }
    leftRow->addStretch();
    auto *right = new QWidget(this);
    m_actions->setParent(nullptr);
    right->setLayout(m_actions);
    m_actions->setContentsMargins(0, 0, 0, 0);
    // The stretch goes in first, so each button added later sits to its right and the buttons
    // gather at the right edge.
    m_actions->addStretch();
    m_title->setAlignment(Qt::AlignCenter);
    // Equal side columns keep the title centred whatever the buttons.
    row->addWidget(left, 1);
    row->addWidget(m_title, 3);
    row->addWidget(right, 1);
}

void TopBar::setTitle(const QString &title)
{
    m_title->setText(title);
}
QString TopBar::title() const
{
    return m_title->text();
}

QToolButton *TopBar::addAction(const QIcon &icon, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(toolTip);
    // Without an icon the tool tip doubles as the button's text.
    if (icon.isNull()) {
        button->setText(toolTip);
    } else {
        button->setIcon(icon);
        button->setIconSize({22, 22});
    }
    // The button moves into the right column; the caller connects its clicked signal.
    m_actions->addWidget(button);
    return button;
}
