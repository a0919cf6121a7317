#include "paginator.h"

#include "json_input.h"

#include <algorithm>
#include <vector>

namespace qnservice {

namespace {

constexpr std::int64_t onEachSide = 3;

std::string pageUrl(const std::string &path, std::int64_t page)
{
    return path + "?page=" + std::to_string(page);
}

Json link(const Json &url, const std::string &label, bool active)
{
    Json out = Json::object();
    out["url"] = url;
    out["label"] = label;
    out["active"] = active;
    return out;
}

// Page numbers to show, with 0 standing for a "..." gap.
std::vector<std::int64_t> window(std::int64_t current, std::int64_t last)
{
    std::vector<std::int64_t> out;
    auto range = [&](std::int64_t from, std::int64_t to) {
        for (std::int64_t p = std::max<std::int64_t>(from, 1); p <= to; ++p)
            out.push_back(p);
    };
    if (last < onEachSide * 2 + 8) {
        range(1, last);
        return out;
    }
    const std::int64_t size = onEachSide + 4;
    if (current <= size) {
        range(1, size + onEachSide);
        out.push_back(0);
        range(last - 1, last);
    } else if (current > last - size) {
        range(1, 2);
        out.push_back(0);
        range(last - (size + (onEachSide - 1)), last);
    } else {
        range(1, 2);
        out.push_back(0);
        range(current - onEachSide, current + onEachSide);
        out.push_back(0);
        range(last - 1, last);
    }
    return out;
}

} // namespace

Json pageEnvelope(const std::string &path, std::int64_t currentPage, std::int64_t perPage, std::int64_t total,
                  std::size_t records)
{
    const std::int64_t lastPage = std::max<std::int64_t>(1, (total + perPage - 1) / perPage);
    const auto count = static_cast<std::int64_t>(records);
    const Json from = count > 0 ? Json((currentPage - 1) * perPage + 1) : Json(nullptr);
    const Json to = count > 0 ? Json((currentPage - 1) * perPage + count) : Json(nullptr);
    const Json prev = currentPage > 1 ? Json(pageUrl(path, currentPage - 1)) : Json(nullptr);
    const Json next = currentPage < lastPage ? Json(pageUrl(path, currentPage + 1)) : Json(nullptr);

    Json links = Json::array();
    links.push_back(link(prev, "&laquo; Previous", false));
    for (std::int64_t p : window(currentPage, lastPage)) {
        if (p == 0)
            links.push_back(link(nullptr, "...", false));
        else
            links.push_back(link(pageUrl(path, p), std::to_string(p), p == currentPage));
    }
    links.push_back(link(next, "Next &raquo;", false));

    Json out = Json::object();
    reserveMembers(out, 13);
    out["current_page"] = currentPage;
    out["data"] = Json::array();
    out["first_page_url"] = pageUrl(path, 1);
    out["from"] = from;
    out["last_page"] = lastPage;
    out["last_page_url"] = pageUrl(path, lastPage);
    out["links"] = std::move(links);
    out["next_page_url"] = next;
    out["path"] = path;
    out["per_page"] = perPage;
    out["prev_page_url"] = prev;
    out["to"] = to;
    out["total"] = total;
    return out;
}

} // namespace qnservice
