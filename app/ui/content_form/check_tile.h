#pragma once

// A check box with a title and a grey line under it explaining what ticking
// it does; the whole tile toggles it.

#include <QWidget>

class QCheckBox;

class CheckTile : public QWidget
{
    Q_OBJECT
public:
    CheckTile(const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    bool isChecked() const;
    void setChecked(bool checked);
    QCheckBox *box() const { return m_box; }

Q_SIGNALS:
    void toggled(bool checked);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QCheckBox *m_box;
};
