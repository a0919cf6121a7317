/*
 * csvCell first prefixes an apostrophe to a cell starting with a formula character. It then quotes
 * the cell when it holds a comma, quote, CR or LF, doubling each inner quote. addRow joins cells
 * with commas and ends each row with CRLF.
 */
#include "csv_writer.h"

namespace qnservice {

std::string csvCell(const std::string &value)
{
    std::string cell = value;
    if (!cell.empty()) {
        const char first = cell.front();
        if (first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' || first == '\r')
            cell.insert(cell.begin(), '\'');
    }
    if (cell.find_first_of(",\"\r\n") == std::string::npos)
        return cell;
    std::string quotedCell = "\"";
    for (char c : cell) {
        // For example, a"b becomes "a""b".
        if (c == '"')
            quotedCell += '"';
        quotedCell += c;
    }
    quotedCell += '"';
    return quotedCell;
}

void CsvWriter::addRow(const std::vector<std::string> &cells)
{
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i)
            m_text += ',';
        m_text += csvCell(cells[i]);
    }
    m_text += "\r\n";
}

} // namespace qnservice
