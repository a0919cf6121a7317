/*
 * Builds a transaction card's labels once from the transaction and paints its own rounded dark
 * background. The status is green when it equals SUCCESS in any letter case and amber otherwise.
 * The student's name and phone appear only if the administrator flag is set when the card is
 * built. texts reads the labels back in the order they were added.
 */
#include "ui/admin/transaction_card.h"

#include "core/auth/auth_controller.h"
#include "ui/home/pressable_card.h"
#include "ui/theme/my_text.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Light grey-blue used for the phone and the three detail lines on the dark background.
const QColor kSoft(0xC7, 0xD2, 0xE0);
} // namespace

TransactionCard::TransactionCard(const QTransaction &transaction, QWidget *parent)
    : QFrame(parent)
    , m_transaction(transaction)
{
    setObjectName(u"transactionCard"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 12, 18, 12);
    column->setSpacing(3);
    // For example "success" and "Success" both count; any other status, empty included, is amber.
    const bool success = transaction.status().compare(u"SUCCESS"_s, Qt::CaseInsensitive) == 0;
    column->addWidget(MyText::title(
        transaction.status(),
        {.size = 15, .color = success ? QColor(0x66, 0xBB, 0x6A) : QColor(0xFF, 0xC1, 0x07), .maxLine = 1}));
    // Read once here; an existing card does not change if the flag changes later.
    if (AuthController::isAdminUser()) {
        column->addWidget(
            MyText::title(transaction.studentName(), {.size = 15, .color = Qt::white, .maxLine = 1}));
        column->addWidget(
            MyText::captions(transaction.studentPhone(), {.size = 12, .color = kSoft, .maxLine = 1}));
    }
    auto *divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setStyleSheet(u"background: rgba(255,255,255,0.18); border: none;"_s);
    column->addSpacing(2);
    column->addWidget(divider);
    column->addSpacing(2);
    const QStringList lines{u"Tr. Ref - "_s + transaction.ref(), u"Tr. Id - "_s + transaction.id(),
                            u"Tr. App - "_s + transaction.description()};
    for (const QString &line : lines) {
        QLabel *label = MyText::captions(line, {.size = 13, .color = kSoft, .maxLine = 1});
        // Lets the reference, id and description be selected with the mouse.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(label);
    }
    column->addStretch(1);
}

QStringList TransactionCard::texts() const
{
    QStringList shown;
    // Collects every label on the card, status first and the three detail lines last.
    for (const QLabel *label : findChildren<QLabel *>())
        shown.append(label->text());
    return shown;
}

void TransactionCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The rounded background uses the pressable card's radius and dark colour; the base frame
    // painting is not called.
    shape.addRoundedRect(QRectF(rect()), PressableCard::kRadius, PressableCard::kRadius);
    painter.fillPath(shape, PressableCard::darkBackground());
}
