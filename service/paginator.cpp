/*
 * Builds the JSON answer for one page of a list as a single object with its members in a fixed
 * alphabetical key order around the caller's already serialised records. pageAnswer derives the
 * last page, the record range and the neighbouring pages from the page number, page size and
 * total. It then writes each member through small lambdas that add the separator, quote strings
 * and write null for a page or record number of 0. window chooses which numbered links appear in
 * "links", with 0 marking a gap.
 */
#include "paginator.h"

#include "answer_text.h"

#include <algorithm>
#include <vector>

namespace qnservice {

namespace {

constexpr std::int64_t onEachSide = 3;

std::string pageUrl(const std::string &path, std::int64_t page)
{
    return path + "?page=" + std::to_string(page);
}

// Page numbers to show, with 0 standing for a "..." gap.
std::vector<std::int64_t> window(std::int64_t current, std::int64_t last)
{
    std::vector<std::int64_t> out;
    auto range = [&](std::int64_t from, std::int64_t to) {
        // Starts no lower than page 1, and an empty range adds nothing.
        for (std::int64_t p = std::max<std::int64_t>(from, 1); p <= to; ++p)
            out.push_back(p);
    };
    // With onEachSide 3 the threshold is 14, so a list of 13 or fewer pages shows every page
    // number with no gap.
    if (last < onEachSide * 2 + 8) {
        range(1, last);
        return out;
    }
    const std::int64_t size = onEachSide + 4;
    // Near the start: page 5 of 20 gives 1 to 10, a gap, then 19 and 20.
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

std::string pageAnswer(const std::string &path, std::int64_t currentPage, std::int64_t perPage,
                       std::int64_t total, std::size_t count, std::string_view records)
{
    // Rounds up and is never below 1: a total of 0 gives 1, and 25 records at 10 per page give 3.
    const std::int64_t lastPage = std::max<std::int64_t>(1, (total + perPage - 1) / perPage);
    // Record and page numbers start at 1: 0 stands for none (null).
    const auto onPage = static_cast<std::int64_t>(count);
    // Example: page 3 with 10 per page and 4 records gives from 21 and to 24. An empty page gives
    // 0 for both, written as null.
    const std::int64_t from = onPage > 0 ? (currentPage - 1) * perPage + 1 : 0;
    const std::int64_t to = onPage > 0 ? (currentPage - 1) * perPage + onPage : 0;
    const std::int64_t prev = currentPage > 1 ? currentPage - 1 : 0;
    // On the last page next is 0, so both the Next link's url and next_page_url become null.
    const std::int64_t next = currentPage < lastPage ? currentPage + 1 : 0;

    std::string out;
    out.reserve(records.size() + 2048);
    bool first = true;
    const auto member = [&](std::string_view name) {
        out += first ? '{' : ',';
        first = false;
        appendAnswerString(out, name);
        out += ':';
    };
    const auto number = [&](std::int64_t value) { appendAnswerInteger(out, value); };
    const auto numberOrNull = [&](std::int64_t value) {
        if (value > 0)
            appendAnswerInteger(out, value);
        else
            out += "null";
    };
    const auto url = [&](std::int64_t page) {
        if (page > 0)
            appendAnswerString(out, pageUrl(path, page));
        else
            out += "null";
    };
    const auto link = [&](std::int64_t page, std::string_view label, bool active) {
        out += R"({"url":)";
        url(page);
        out += R"(,"label":)";
        appendAnswerString(out, label);
        out += active ? R"(,"active":true})" : R"(,"active":false})";
    };

    member("current_page");
    number(currentPage);
    member("data");
    // Inserted verbatim, so records must already be a valid JSON array.
    out += records;
    member("first_page_url");
    url(1);
    member("from");
    numberOrNull(from);
    member("last_page");
    number(lastPage);
    member("last_page_url");
    url(lastPage);
    member("links");
    out += '[';
    // The Previous and Next links are always present, with a null url when there is no such page.
    // Only the current page's number link is marked active.
    link(prev, "&laquo; Previous", false);
    for (std::int64_t p : window(currentPage, lastPage)) {
        out += ',';
        if (p == 0)
            link(0, "...", false);
        else
            link(p, std::to_string(p), p == currentPage);
    }
    out += ',';
    link(next, "Next &raquo;", false);
    out += ']';
    member("next_page_url");
    url(next);
    member("path");
    appendAnswerString(out, path);
    member("per_page");
    number(perPage);
    member("prev_page_url");
    url(prev);
    member("to");
    numberOrNull(to);
    member("total");
    number(total);
    out += '}';
    return out;
}

} // namespace qnservice
