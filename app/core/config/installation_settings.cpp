/*
 * Reads an installation's INI file into InstallationSettings and holds the copy in force for the
 * process. load first checks that the file exists and opens. It then parses at most the file's
 * first mebibyte into a flat "section/key" map and copies each known key into a field, adding a
 * trailing slash to the address fields. It fails when the API base or key is empty. current and
 * setCurrent share one file-local instance, so callers load, then setCurrent, then read current.
 */
#include "core/config/installation_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Default-constructed until setCurrent runs, so before then every field is empty except
// supportChatUrl's default.
InstallationSettings s_current;

// The file is read by hand rather than through QSettings: QSettings treats ";"
// as a comment and "," as a list separator anywhere in a value, which would
// silently cut a password. Here a comment is a whole line starting with ";"
// or "#", and a value is everything after the first "=", trimmed; a value in
// double quotes keeps its spaces, with \" and \\ as escapes.
using IniValues = QHash<QString, QString>; // "section/key" -> value

// Only a value that both starts and ends with a double quote is unescaped. A backslash copies the
// next character as it is, so "a\"b" gives a"b. A backslash that is the last inner character is
// kept.
QString unquote(const QString &value)
{
    if (value.size() < 2 || !value.startsWith(u'"') || !value.endsWith(u'"'))
        return value;
    QString out;
    const QString inner = value.mid(1, value.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner.at(i) == u'\\' && i + 1 < inner.size()) {
            out += inner.at(++i);
            continue;
        }
        out += inner.at(i);
    }
    return out;
}

// Returns the values, or nothing with badLine set to the 1-based number of the first line that is
// not blank, a comment, a header or key=value. Section and key are lowercased, so "[API]" and
// "Key" still reach "api/key". A repeated key keeps its last value, and a key before any header
// lands under "/key".
std::optional<IniValues> parseIni(const QByteArray &content, int *badLine)
{
    IniValues values;
    QString section;
    const QStringList lines = QString::fromUtf8(content).split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n).trimmed();
        // A leading U+FEFF byte order mark is dropped so it cannot become part of the first header
        // or key.
        if (n == 0 && line.startsWith(QChar(0xfeff)))
            line = line.mid(1).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // -1 means there is no "=" and 0 means an empty key; both stop the parse.
        if (equals <= 0) {
            *badLine = static_cast<int>(n + 1);
            return std::nullopt;
        }
        const QString key = line.left(equals).trimmed().toLower();
        values.insert(section + u'/' + key, unquote(line.mid(equals + 1).trimmed()));
    }
    return values;
}

// An empty value stays empty so the required-value check below still sees it as missing.
QString withTrailingSlash(const QString &address)
{
    if (address.isEmpty() || address.endsWith(u'/'))
        return address;
    return address + u'/';
}

} // namespace

Result<InstallationSettings> InstallationSettings::load(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        return Result<InstallationSettings>::failure(
            u"The installation settings file %1 is missing."_s.arg(QDir::toNativeSeparators(path)));
    }
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        return Result<InstallationSettings>::failure(
            u"The installation settings file %1 cannot be read."_s.arg(QDir::toNativeSeparators(path)));
    }
    // Settings files are small; anything far larger is not one.
    const QByteArray content = file.read(1024 * 1024);
    int badLine = 0;
    const std::optional<IniValues> ini = parseIni(content, &badLine);
    if (!ini) {
        return Result<InstallationSettings>::failure(
            u"The installation settings file %1 is not understood at line %2."_s
                .arg(QDir::toNativeSeparators(path))
                .arg(badLine));
    }
    // A key absent from the file reads as an empty string.
    const auto text = [&ini](const char *key) { return ini->value(QString::fromLatin1(key)); };

    InstallationSettings s;
    s.apiBaseUrl = withTrailingSlash(text("api/base"));
    s.apiKey = text("api/key");
    s.configId = text("api/config_id");
    s.ftpHost = text("media/ftp_host");
    s.ftpUser = text("media/ftp_user");
    s.ftpPassword = text("media/ftp_password");
    s.publicUploadsUrl = withTrailingSlash(text("media/public_url"));
    s.ownMediaPrefix = text("media/own_media_prefix");
    s.ftpCaFile = text("media/ca_file");
    s.razorpayKeyId = text("payment/key_id");
    s.checkoutUrl = text("payment/checkout_url");
    s.checkout = text("payment/checkout").trimmed().toLower();
    s.pushUrl = text("push/url");
    s.downloadPageUrl = text("links/download_page");
    s.termsUrl = text("links/terms");
    s.privacyUrl = text("links/privacy");
    s.supportPhone = text("support/phone");
    s.supportEmail = text("support/email");
    s.supportWhatsApp = text("support/whatsapp");
    s.supportAddress = text("support/address");
    s.supportPhone2 = text("support/phone2");
    // Only a non-empty chat_url replaces the field's default address.
    if (const QString chat = text("support/chat_url"); !chat.isEmpty())
        s.supportChatUrl = withTrailingSlash(chat);

    // Only base and key are required. With both missing the message ends "lacks base (in [api])
    // and key (in [api])".
    QStringList missing;
    if (s.apiBaseUrl.isEmpty())
        missing << u"base (in [api])"_s;
    if (s.apiKey.isEmpty())
        missing << u"key (in [api])"_s;
    if (!missing.isEmpty()) {
        return Result<InstallationSettings>::failure(u"The installation settings file %1 lacks %2."_s.arg(
            QDir::toNativeSeparators(path), missing.join(u" and "_s)));
    }
    return s;
}

QString InstallationSettings::defaultPath(const QString &dataDir)
{
    // A non-empty QUENLO_SETTINGS wins even when the file it names is missing; load then reports
    // that path.
    QString fromEnvironment = qEnvironmentVariable("QUENLO_SETTINGS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir(dataDir).filePath(u"settings.ini"_s);
}

const InstallationSettings &InstallationSettings::current()
{
    return s_current;
}

void InstallationSettings::setCurrent(const InstallationSettings &settings)
{
    s_current = settings;
}
