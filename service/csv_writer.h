#pragma once

// CSV text for spreadsheets: RFC 4180 quoting, and cells a spreadsheet would
// run as a formula (= + - @ tab CR first) defused with a leading apostrophe.

#include <string>
#include <vector>

namespace qnservice {

std::string csvCell(const std::string &value);

class CsvWriter
{
public:
    void addRow(const std::vector<std::string> &cells);
    const std::string &text() const { return m_text; }

private:
    std::string m_text;
};

} // namespace qnservice
