#pragma once

// One test of the test list, on a white card: its name with two quiet chips
// (free or paid, and where its window stands), its window, its price and its
// description. At the right edge the administrator's delete button, then
// "View" when the user may open the test or the "Subscribe" button that buys
// it. A tap opens the quiz when the user may; an administrator's long press
// opens the test in the authoring screen.

#include "core/models/mock_test.h"
#include "ui/home/pressable_card.h"

#include <functional>

class QLabel;
class QPushButton;

class MockTestCard : public PressableCard
{
    Q_OBJECT
public:
    static constexpr int kHeight = 272;

    // reload starts the list again from page 1 (after a deletion or an edit).
    MockTestCard(const MockTest &test, std::function<void()> reload, QWidget *parent = nullptr);

    const MockTest &test() const { return m_test; }
    // Present when the user may not open the test.
    QPushButton *subscribeButton() const { return m_subscribe; }
    // Present when the user may open the test.
    QLabel *viewLabel() const { return m_view; }

    // Whether the signed-in user may open the test: free, held, or an administrator.
    static bool mayOpen(const MockTest &test);
    // "Upcoming", "Open now", "Closed" or "Unavailable" as of now.
    static QString windowChip(const MockTest &test);

    void open() override;
    void edit() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MockTest m_test;
    std::function<void()> m_reload;
    QPushButton *m_subscribe = nullptr;
    QLabel *m_view = nullptr;
};
