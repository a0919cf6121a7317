#include "ui/home/course_card.h"

#include "core/async/detached_task.h"
#include "core/auth/admin_flag.h"
#include "core/home/home_provider.h"
#include "ui/home/home_routes.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/theme/my_text.h"
#include "ui/widgets/long_press.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CourseCard::CourseCard(const Course &course, QWidget *parent)
    : QFrame(parent)
    , m_course(course)
    , m_longPress(new QTimer(this))
{
    setObjectName(u"courseCard"_s);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(course.name());

    m_name = MyText::title(course.name(), {.size = 18, .color = Qt::white, .maxLine = 2});
    m_description =
        MyText::captions(course.description(), {.size = 12, .color = QColor(0xE5, 0xE7, 0xEB), .maxLine = 2});
    for (QLabel *label : {m_name, m_description})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    text->addStretch(1);
    text->addWidget(m_name);
    text->addWidget(m_description);

    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(14, 12, 12, 12);
    m_row->addLayout(text, 1);
    AdminFlag::follow(this, [this](bool admin) { showDeleteButton(admin); });

    m_longPress->setSingleShot(true);
    connect(m_longPress, &QTimer::timeout, this, [this] {
        m_longPressed = true;
        edit();
    });
}

void CourseCard::showDeleteButton(bool admin)
{
    if (!admin) {
        delete m_delete;
        m_delete = nullptr;
        return;
    }
    if (m_delete)
        return;
    m_delete = new QToolButton(this);
    m_delete->setObjectName(u"deleteCourse"_s);
    m_delete->setIcon(QIcon(u":/quenlo/widgets/bin.svg"_s));
    m_delete->setIconSize(QSize(20, 20));
    m_delete->setToolTip(u"Delete"_s);
    m_delete->setFixedSize(36, 36);
    m_delete->setStyleSheet(u"QToolButton { background: white; border: none; border-radius: 18px; }"_s);
    m_delete->setCursor(Qt::PointingHandCursor);
    m_row->addWidget(m_delete, 0, Qt::AlignRight | Qt::AlignBottom);
    m_delete->show();
    connect(m_delete, &QToolButton::clicked, this, [this] {
        if (HomeProvider *home = HomeProvider::of())
            DetachedTask::start(home->delete_(m_course), u"Deleting a course"_s);
    });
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

bool CourseCard::longPressPending() const
{
    return m_longPress->isActive();
}

void CourseCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    painter.setClipPath(clip);
    painter.fillRect(rect(), QColor(0x1F, 0x29, 0x37));
    if (!m_image.isNull()) {
        const QSizeF scaled = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF((width() - scaled.width()) / 2.0, (height() - scaled.height()) / 2.0,
                                 scaled.width(), scaled.height()),
                          m_image);
    }
    // Darker towards the bottom so the white texts stay readable on any picture.
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0.0, QColor(0, 0, 0, 0));
    shade.setColorAt(0.45, QColor(0, 0, 0, 40));
    shade.setColorAt(1.0, QColor(0, 0, 0, 200));
    painter.fillRect(rect(), shade);
    if (hasFocus()) {
        painter.setClipping(false);
        painter.setPen(QPen(QColor(0x04, 0x99, 0xD4), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
}

void CourseCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_longPressed = false;
        m_longPress->start(LongPress::duration());
    }
    QFrame::mousePressEvent(event);
}

void CourseCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const bool wasLong = m_longPressed || !m_longPress->isActive();
        m_longPress->stop();
        m_longPressed = false;
        if (!wasLong && rect().contains(event->position().toPoint()))
            open();
    }
    QFrame::mouseReleaseEvent(event);
}

void CourseCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        open();
    else
        QFrame::keyPressEvent(event);
}
