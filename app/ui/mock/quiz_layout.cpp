/*
 * Shared layout helpers for the quiz views. card builds the rounded notice card inside a host and
 * centres it through centred. scrolling puts centred content into a transparent, frameless scroll
 * area. fitted scales pictures down only, never up.
 */
#include "ui/mock/quiz_layout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QVBoxLayout *QuizLayout::card(QWidget *host)
{
    auto *card = new QFrame;
    card->setObjectName(u"quizCard"_s);
    card->setMaximumWidth(kCardMaxWidth);
    card->setStyleSheet(
        u"QFrame#quizCard { background: white; border: 1px solid #E3E8EF; border-radius: 12px; }"_s);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(32, 28, 32, 28);
    column->setSpacing(8);

    auto *outer = new QVBoxLayout(host);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addStretch(1);
    outer->addWidget(centred(card));
    outer->addStretch(1);
    return column;
}

QWidget *QuizLayout::centred(QWidget *content)
{
    auto *band = new QWidget;
    band->setObjectName(u"centredBand"_s);
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    // The 1:100:1 stretches give content nearly all the width until its own maximum width stops
    // it; after that, the two side stretches split the space left over, centring it.
    row->addWidget(content, 100);
    row->addStretch(1);
    return band;
}

QScrollArea *QuizLayout::scrolling(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setWidget(centred(content));
    // Resizable, so the band follows the viewport's width and can centre the content within it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(u"QScrollArea, QWidget#centredBand { background: transparent; }"_s);
    return scroll;
}

QImage QuizLayout::fitted(const QImage &image, QSize bounds)
{
    // An image that already fits both ways is returned unchanged. For example, a 500×300 image in
    // 760×280 bounds scales to about 466×280.
    if (image.width() <= bounds.width() && image.height() <= bounds.height())
        return image;
    return image.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
