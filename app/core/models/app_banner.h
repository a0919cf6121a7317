#pragma once

#include "core/services/api_rest_model.h"

#include <QString>

#include <optional>

// A picture of the home page carousel.
class AppBanner : public ApiRestModel<AppBanner>
{
public:
    // Members to replace in a copy; the unset ones are kept.
    struct Changes
    {
        std::optional<QString> id{};
        std::optional<QString> image{};
    };

    AppBanner() = default;

    QString endpoint() const { return QStringLiteral("banners"); }
    QString id() const { return m_id; }
    const QString &image() const { return m_image; }

    Json toJson() const;
    // "id" and "image" are required.
    static AppBanner fromJson(JsonView json);
    AppBanner copyWith(const Changes &changes) const;

    friend bool operator==(const AppBanner &a, const AppBanner &b) { return a.m_id == b.m_id; }

private:
    QString m_id;
    QString m_image;
};
