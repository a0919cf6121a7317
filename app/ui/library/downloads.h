#pragma once

// The offline library, a page of the home shell: the title "Downloads" and a
// card per entry of the download index, in index order (new downloads at the
// end). The index is read afresh whenever the page is drawn and whenever the
// catalogue state holder notifies (after a deletion, for instance). An empty
// index shows the title alone.

#include <QList>
#include <QWidget>

class DownloadCard;
class QVBoxLayout;

class Downloads : public QWidget
{
    Q_OBJECT
public:
    explicit Downloads(QWidget *parent = nullptr);

    QList<DownloadCard *> cards() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void redraw();

    QVBoxLayout *m_cards;
};
