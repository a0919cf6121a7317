#pragma once

// The themed top bar of a page: black, the title centred in white, an
// optional back button on the left and action buttons on the right.

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

class TopBar : public QWidget
{
    Q_OBJECT
public:
    // withBack: a back button that closes the page (WRouterPP::pop).
    explicit TopBar(const QString &title, bool withBack = true, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    QToolButton *backButton() const { return m_back; }
    // Adds a white icon button (or a text button without an icon) on the right.
    QToolButton *addAction(const QIcon &icon, const QString &toolTip);

private:
    QLabel *m_title;
    QToolButton *m_back = nullptr;
    QHBoxLayout *m_actions;
};
