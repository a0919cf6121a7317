#pragma once

// The frame of the sign-in and sign-up screens: the star-field header over
// 40 % of the window's height, a white card at most 340 wide centred below it
// on a light grey page, and the busy veil that covers everything while the
// screen or the signed-in state is busy. On a short window the header gives
// way first, down to the logo's own height, so the whole form stays in view;
// only when even that is not enough does the page scroll.

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>

class AuthController;
class AuthHeader;
class BusyVeil;
class PhoneInput;
class QPushButton;
class QVBoxLayout;

class AuthScaffold : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCardMaxWidth = 340;
    static constexpr int kHeaderMinHeight = 96;

    explicit AuthScaffold(QWidget *parent = nullptr);

    QVBoxLayout *cardLayout() const { return m_card; }
    // The opening of both phone forms: the title, the prompt and the mobile number.
    void addPhoneHeading(const QString &title, PhoneInput *phone);
    // The form's primary action ("Continue", also the Return key) over the
    // one that switches to the other form.
    void addActions(QPushButton *primary, QPushButton *secondary);

    // Runs one request of the signed-in state under the local busy flag. A
    // request that succeeds replaces every screen, this one included, so the
    // flag is lowered only if the scaffold still exists.
    QCoro::Task<void> runRequest(std::function<QCoro::Task<void>(AuthController &)> request);

    // The screen's own busy flag; the veil also shows while AuthController is loading.
    void setLocalBusy(bool busy);
    bool localBusy() const { return m_localBusy; }
    bool busy() const;
    int headerHeight() const;
    QWidget *card() const { return m_cardFrame; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateBusy();
    void fitHeader();

    AuthHeader *m_header;
    QVBoxLayout *m_card;
    QWidget *m_cardFrame;
    BusyVeil *m_veil;
    bool m_localBusy = false;
};
