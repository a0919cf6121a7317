#pragma once

// The document viewer's find bar: a search field, the match count ("2 of 7")
// and buttons to the previous and next match. The document is searched page
// by page in the background, so the count grows while the user reads; Enter
// goes to the next match, Shift+Enter to the previous one, Esc closes the bar.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPdfDocument;
class QPdfPageNavigator;
class QPdfSearchModel;
class QToolButton;

class DesktopPdfFindBar : public QWidget
{
    Q_OBJECT
public:
    DesktopPdfFindBar(QPdfDocument *document, QPdfPageNavigator *navigator, QWidget *parent);

    // Shows the bar with its field focused and its text selected.
    void open();
    void dismiss();
    void setText(const QString &text);
    // The document searched; nullptr lets go of it.
    void setDocument(QPdfDocument *document);

    // Matches found so far, and the one shown (from 0; -1 before the first).
    int matchCount() const;
    int currentMatch() const { return m_current; }
    void next();
    void previous();

    // The page (from 0) of the match shown, -1 when none.
    int currentMatchPage() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search(const QString &text);
    void showMatch(int index);
    void showCount();

    QPdfSearchModel *m_model;
    QPdfPageNavigator *m_navigator;
    QLineEdit *m_field;
    QLabel *m_count;
    QToolButton *m_previous;
    QToolButton *m_next;
    int m_current = -1;
};
