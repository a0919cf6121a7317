#pragma once

// Everything that identifies an installation: read once from an INI file
// supplied with it (the path in QUENLO_SETTINGS, else settings.ini in the data
// folder beside the executable). Never a constant in code.

#include "core/result.h"

#include <QString>

struct InstallationSettings
{
    // [api]
    QString apiBaseUrl; // base=   ends with "public/api/"
    QString apiKey; // key=
    QString configId; // config_id=
    // [media]
    QString
        ftpHost; // ftp_host=   "host" or "host:port" (21 when absent); "file:///dir" for a local folder store
    QString ftpUser; // ftp_user=
    QString ftpPassword; // ftp_password=
    QString publicUploadsUrl; // public_url=  the FTP upload directory's public prefix, ends with
                              // "public/uploads/uploads/"
    QString ownMediaPrefix; // own_media_prefix=
    QString
        ftpCaFile; // ca_file=  certificates that sign the media store's TLS certificate; empty: the system's
    // [payment]
    QString razorpayKeyId; // key_id=
    QString checkoutUrl; // checkout_url=  the gateway's checkout script (https), for checkout=web
    QString checkout; // checkout=  "web": the gateway's checkout in a web view; "test": the offline
                      // test checkout, which takes no money; empty or anything else: no payments
    // [push]
    QString pushUrl; // url=  empty: no push client
    // [links]
    QString downloadPageUrl; // download_page=
    QString termsUrl; // terms=
    QString privacyUrl; // privacy=
    // [support]
    QString supportPhone; // phone=
    QString supportEmail; // email=
    QString supportWhatsApp; // whatsapp=  the messaging number, digits with the country code
    QString supportAddress; // address=  the postal address
    QString supportPhone2; // phone2=  the secondary number, "+CC national"
    QString supportChatUrl =
        QStringLiteral("https://wa.me/"); // chat_url=  the click-to-chat address the messaging number
                                          // follows; "https://wa.me/" when absent

    // Reads the file; on failure, a reason a person can act on, naming the file.
    static Result<InstallationSettings> load(const QString &path);
    // The path QUENLO_SETTINGS names, else settings.ini in dataDir.
    static QString defaultPath(const QString &dataDir);

    // The settings in force for this process (tests set them directly).
    static const InstallationSettings &current();
    static void setCurrent(const InstallationSettings &settings);
};
