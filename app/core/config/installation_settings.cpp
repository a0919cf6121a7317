#include "config/installation_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

InstallationSettings s_current;

// An unquoted value with commas comes back from QSettings as a list; the
// file meant one text, so the pieces are joined again.
QString readText(const QSettings &ini, const QString &key)
{
    const QVariant value = ini.value(key);
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',').trimmed();
    return value.toString().trimmed();
}

QString withTrailingSlash(const QString &address)
{
    if (address.isEmpty() || address.endsWith(u'/'))
        return address;
    return address + u'/';
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

std::optional<InstallationSettings> InstallationSettings::load(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        setError(error, u"The installation settings file %1 is missing."_s.arg(QDir::toNativeSeparators(path)));
        return std::nullopt;
    }
    QFile probe(path);
    if (!info.isFile() || !probe.open(QIODevice::ReadOnly)) {
        setError(error, u"The installation settings file %1 cannot be read."_s.arg(QDir::toNativeSeparators(path)));
        return std::nullopt;
    }
    probe.close();

    const QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        setError(error, u"The installation settings file %1 is not a valid settings file."_s.arg(
                            QDir::toNativeSeparators(path)));
        return std::nullopt;
    }

    InstallationSettings s;
    s.apiBaseUrl = withTrailingSlash(readText(ini, u"api/base"_s));
    s.apiKey = readText(ini, u"api/key"_s);
    s.configId = readText(ini, u"api/config_id"_s);
    s.ftpHost = readText(ini, u"media/ftp_host"_s);
    s.ftpUser = readText(ini, u"media/ftp_user"_s);
    // A password is taken as written: spaces at its ends may belong to it.
    {
        const QVariant value = ini.value(u"media/ftp_password"_s);
        s.ftpPassword = value.typeId() == QMetaType::QStringList ? value.toStringList().join(u',') : value.toString();
    }
    s.publicUploadsUrl = withTrailingSlash(readText(ini, u"media/public_url"_s));
    s.ownMediaPrefix = readText(ini, u"media/own_media_prefix"_s);
    s.razorpayKeyId = readText(ini, u"payment/key_id"_s);
    s.checkoutUrl = readText(ini, u"payment/checkout_url"_s);
    s.pushUrl = readText(ini, u"push/url"_s);
    s.downloadPageUrl = readText(ini, u"links/download_page"_s);
    s.termsUrl = readText(ini, u"links/terms"_s);
    s.privacyUrl = readText(ini, u"links/privacy"_s);
    s.supportPhone = readText(ini, u"support/phone"_s);
    s.supportEmail = readText(ini, u"support/email"_s);
    s.supportWhatsApp = readText(ini, u"support/whatsapp"_s);

    QStringList missing;
    if (s.apiBaseUrl.isEmpty())
        missing << u"base (in [api])"_s;
    if (s.apiKey.isEmpty())
        missing << u"key (in [api])"_s;
    if (!missing.isEmpty()) {
        setError(error, u"The installation settings file %1 lacks %2."_s.arg(QDir::toNativeSeparators(path),
                                                                             missing.join(u" and "_s)));
        return std::nullopt;
    }
    return s;
}

QString InstallationSettings::defaultPath(const QString &dataDir)
{
    const QString fromEnvironment = qEnvironmentVariable("QUENLO_SETTINGS");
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
