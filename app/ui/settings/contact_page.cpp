/*
 * Builds the Contact Us page: a top bar over a scroll area whose content column is held between
 * 340 and 400 px and centred by stretches. The column holds the about heading and text, a divider,
 * four link buttons made by addLink from the installation settings, and the ContactForm.
 * telephoneLink and mailLink turn setting text into tel: and mailto: URLs, or an empty URL when
 * the text is unusable. addLink hides a button whose text is empty and opens its URL through the
 * platform launcher only when the URL is valid.
 */
#include "ui/settings/contact_page.h"

#include "core/config/installation_settings.h"
#include "platform/platform_registry.h"
#include "platform/url_launcher.h"
#include "ui/navigation/screen_factory.h"
#include "ui/settings/contact_form.h"
#include "ui/settings/settings_screen.h"
#include "ui/theme/my_text.h"
#include "ui/theme/top_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Registers the page under the route name SettingsScreen::contactRouteName gives, which is the
// same name the settings list pushes for Contact Us.
const bool registered = ScreenFactory::registerRoute(
    SettingsScreen::contactRouteName(), [](const Route &) { return new ContactPage; }, u"Contact Us"_s);

} // namespace

ContactPage::ContactPage(QWidget *parent)
    : QWidget(parent)
    , m_topBar(new TopBar(u"Contact Us"_s))
    , m_form(new ContactForm)
{
    setObjectName(u"ContactPage"_s);
    setProperty("role", u"page"_s);
    setAttribute(Qt::WA_StyledBackground);

    auto *about = MyText::title(u"About Us"_s, {.size = 20, .align = Qt::AlignCenter});
    about->setObjectName(u"aboutHeading"_s);
    auto *aboutText =
        MyText::subtitle(ContactPage::aboutText(), {.size = 14, .color = QColor(0x37, 0x41, 0x51)});
    aboutText->setObjectName(u"aboutText"_s);
    aboutText->setWordWrap(true);
    aboutText->setAlignment(Qt::AlignCenter);
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(u"background: #D8DEE4; border: none;"_s);

    auto *content = new QWidget;
    content->setObjectName(u"contactContent"_s);
    // The bounds keep the about text and form at a readable width on wide and narrow windows
    // alike.
    content->setMinimumWidth(kMinWidth);
    content->setMaximumWidth(kMaxWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 24, 0, 32);
    column->setSpacing(10);
    column->addWidget(about);
    column->addWidget(aboutText);
    column->addSpacing(6);
    column->addWidget(line);
    column->addSpacing(6);

    const InstallationSettings &settings = InstallationSettings::current();
    // As the contact card has always had it, the postal address dials the secondary number.
    column->addWidget(addLink(u"address"_s, settings.supportAddress, telephoneLink(settings.supportPhone2)));
    column->addWidget(
        addLink(u"primaryPhone"_s, settings.supportPhone, telephoneLink(settings.supportPhone)));
    column->addWidget(
        addLink(u"secondaryPhone"_s, settings.supportPhone2, telephoneLink(settings.supportPhone2)));
    column->addWidget(addLink(u"email"_s, settings.supportEmail, mailLink(settings.supportEmail)));
    column->addSpacing(14);
    column->addWidget(m_form);
    column->addStretch(1);

    // The stretch on each side keeps the content in the middle once the window is wider than 400
    // px plus the 16 px side margins.
    auto *centred = new QWidget;
    centred->setProperty("role", u"page"_s);
    auto *row = new QHBoxLayout(centred);
    row->setContentsMargins(16, 0, 16, 0);
    row->addStretch(1);
    row->addWidget(content, 0);
    row->addStretch(1);
    auto *scroll = new QScrollArea;
    // The centred widget follows the viewport's width, so only vertical scrolling occurs when the
    // column is taller than the page.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(centred);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_topBar);
    outer->addWidget(scroll, 1);
}

QString ContactPage::aboutText()
{
    return u"Quenlo is your ultimate educational hub, offering resources for B.Tech, diploma, and "
           u"competitive "
           u"exam preparation to help you excel in your studies effortlessly."_s;
}

QUrl ContactPage::telephoneLink(const QString &number)
{
    QString international;
    // A digit is always kept, and "+" is kept only while nothing has been kept yet. "+91 98765
    // 43210" gives "+919876543210", while "0 + 12" gives "012".
    for (const QChar c : number)
        if (c.isDigit() || (c == u'+' && international.isEmpty()))
            international += c;
    // Nothing, or a lone "+", gives an empty QUrl, which is invalid, so clicking that link does
    // nothing.
    if (international.isEmpty() || international == u"+"_s)
        return {};
    return QUrl(u"tel:"_s + international);
}

QUrl ContactPage::mailLink(const QString &address)
{
    const QString trimmed = address.trimmed();
    // Only an "@" is required; the trimmed text is otherwise used as it is.
    if (trimmed.isEmpty() || !trimmed.contains(u'@'))
        return {};
    // Setting the scheme and path separately puts the address into the path, without parsing a
    // joined "mailto:" string.
    QUrl link;
    link.setScheme(u"mailto"_s);
    link.setPath(trimmed);
    return link;
}

QPushButton *ContactPage::addLink(const QString &name, const QString &text, const QUrl &link)
{
    auto *button = new QPushButton(text);
    button->setObjectName(name);
    button->setAccessibleName(text);
    // An empty URL gives an empty string, so that line shows no tooltip.
    button->setToolTip(link.toString());
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true); // a link, not a raised button
    button->setStyleSheet(u"QPushButton { background: transparent; color: #1F4E8C; border: none;"
                          u" font-size: 15px; font-weight: 500; padding: 4px 8px; min-height: 32px; }"
                          u"QPushButton:hover { color: #3070C5; text-decoration: underline; }"
                          u"QPushButton:focus { border: 1px solid #3070C5; border-radius: 6px; }"_s);
    // A setting left empty hides its line, but the button still goes into m_links, so contactLinks
    // keeps its four entries in order.
    button->setVisible(!text.isEmpty());
    m_links.append(button);
    // Whether the desktop managed to open the link is not reported.
    connect(button, &QPushButton::clicked, this, [link] {
        if (UrlLauncher *launcher = PlatformRegistry::urlLauncher(); launcher && link.isValid())
            launcher->openUrl(link);
    });
    return button;
}
