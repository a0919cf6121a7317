/*
 * Builds a course tile that paints its own background: a dark fill, the picture scaled to cover
 * the card and centred, and a gradient that darkens towards the bottom, all clipped to rounded
 * corners. The name and description labels sit at the bottom left above that background.
 * AdminFlag::follow drives showDeleteButton, which adds the bin when the flag is set and removes
 * it when the flag is cleared. The picture arrives later through setImage. open pushes the
 * department route, while edit pushes the content form only if the flag is set.
 */
#include "ui/home/course_card.h"

#include "core/async/detached_task.h"
#include "core/auth/admin_flag.h"
#include "core/home/home_provider.h"
#include "ui/home/home_routes.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/theme/my_text.h"
#include "ui/widgets/long_press.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CourseCard::CourseCard(const Course &course, QWidget *parent) : PressableCard(parent), m_course(course)
{
    setObjectName(u"courseCard"_s);
    setAccessibleName(course.name());

    m_name = MyText::title(course.name(), {.size = 18, .color = Qt::white, .maxLine = 2});
    m_description =
        MyText::captions(course.description(), {.size = 12, .color = QColor(0xE5, 0xE7, 0xEB), .maxLine = 2});
    for (QLabel *label : {m_name, m_description})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    // The stretch above the texts pushes them to the bottom of the card.
    text->addStretch(1);
    text->addWidget(m_name);
    text->addWidget(m_description);

    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(14, 12, 12, 12);
    m_row->addLayout(text, 1);
    AdminFlag::follow(this, [this](bool admin) { showDeleteButton(admin); });
}

void CourseCard::showDeleteButton(bool admin)
{
    if (!admin) {
        removeDeleteButton();
        return;
    }
    // Repeated reports of a set flag keep one bin.
    if (deleteButton())
        return;
    QToolButton *bin = makeDeleteButton([this] {
        // Without a provider the bin does nothing. The deletion runs detached, and the card does
        // not remove itself here.
        if (HomeProvider *home = HomeProvider::of())
            DetachedTask::start(home->delete_(m_course), u"Deleting a course"_s);
    });
    m_row->addWidget(bin, 0, Qt::AlignRight | Qt::AlignBottom);
    // A widget added to a parent that is already visible stays hidden until it is shown
    // explicitly.
    bin->show();
}

void CourseCard::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void CourseCard::open()
{
    WRouterPP::push(this, HomeRoutes::department(m_course));
}

void CourseCard::edit()
{
    WRouterPP::pushIf(this, AdminFlag::isSet(), HomeRoutes::contentForm(DataType::Course, m_course.toJson()));
}

void CourseCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.setClipPath(clip);
    painter.fillRect(rect(), QColor(0x1F, 0x29, 0x37));
    if (!m_image.isNull()) {
        // The image is scaled to cover the card, then centred. For example, 800×600 on a 300×300
        // card scales to 400×300 and is drawn from x = −50, with the overflow clipped.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF((width() - scaled.width()) / 2.0, (height() - scaled.height()) / 2.0,
                                 scaled.width(), scaled.height()),
                          m_image);
    }
    // Darker towards the bottom so the white texts stay readable on any picture.
    QLinearGradient shade(0, 0, 0, height());
    // The shade is clear at the top, faint by 45 % of the height, and at alpha 200 at the bottom
    // edge.
    shade.setColorAt(0.0, QColor(0, 0, 0, 0));
    shade.setColorAt(0.45, QColor(0, 0, 0, 40));
    shade.setColorAt(1.0, QColor(0, 0, 0, 200));
    painter.fillRect(rect(), shade);
    // The focus ring is drawn last, so the shade never covers it.
    paintFocusRing(painter);
}
