/*
 * Declares LiveClass, a record of the live_class endpoint, and its Changes set of optional
 * overrides. Instances are filled by fromJson or derived from another one by copyWith. The getters
 * only read the private members. toJson turns a record back into a Json object.
 */
#pragma once

#include "core/models/timestamp.h"
#include "core/services/api_rest_model.h"

#include <QString>

#include <optional>

// A scheduled online class of a semester, joined through its meeting link.
class LiveClass : public ApiRestModel<LiveClass>
{
public:
    // Members to replace in a copy; the unset ones are kept.
    struct Changes
    {
        std::optional<QString> id{};
        std::optional<QString> name{};
        std::optional<QString> description{};
        std::optional<QString> image{};
        std::optional<QString> link{};
        std::optional<bool> isFree{};
        std::optional<QString> semesterId{};
        std::optional<Timestamp> time{};
    };

    LiveClass() = default;

    // The same text for every instance, whatever its contents.
    QString endpoint() const { return QStringLiteral("live_class"); }
    QString id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QString &description() const { return m_description; }
    const QString &image() const { return m_image; }
    // The meeting address.
    const QString &link() const { return m_link; }
    bool isFree() const { return m_isFree; }
    const QString &semesterId() const { return m_semesterId; }
    const std::optional<Timestamp> &time() const { return m_time; }

    Json toJson() const;
    static LiveClass fromJson(JsonView json);
    LiveClass copyWith(const Changes &changes) const;

    // Only the id is compared, so a copy made by copyWith with a new name still equals its source,
    // while two records with equal contents but different ids do not.
    friend bool operator==(const LiveClass &a, const LiveClass &b) { return a.m_id == b.m_id; }

private:
    QString m_id;
    QString m_name;
    QString m_description;
    QString m_image;
    QString m_link;
    // A default-constructed class is therefore not free until fromJson or copyWith sets it.
    bool m_isFree = false;
    QString m_semesterId;
    // Empty in a default-constructed LiveClass; it is filled only by fromJson or by a set
    // Changes::time.
    std::optional<Timestamp> m_time;
};
