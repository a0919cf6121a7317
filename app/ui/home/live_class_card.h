#pragma once

// A live class tile, 250 px wide: its picture with its name, description and
// start time ("March 14, 2025 4:30:00 PM"). A tap opens the live class;
// administrators delete it with the bin and edit it with a long press.

#include "core/models/live_class.h"
#include "ui/home/picture_card.h"

class LiveClassCard : public PictureCard
{
    Q_OBJECT
public:
    static constexpr int kWidth = 250;

    explicit LiveClassCard(const LiveClass &liveClass, QWidget *parent = nullptr);

    const LiveClass &liveClass() const { return m_liveClass; }
    // The class's time, or now when it has none, as US English writes it.
    static QString timeText(const LiveClass &liveClass);

    void open() override;
    void edit() override;

private:
    LiveClass m_liveClass;
};
