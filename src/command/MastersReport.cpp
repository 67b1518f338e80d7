#include "command/MastersReport.h"

#include "command/CommandParser.h"

#include <QStringList>
#include <algorithm>

namespace {

// "1-3, 5, 9": the numbers in order, each run of neighbours as its ends.
QString runs(const std::vector<int>& numbers)
{
    QStringList parts;
    const auto text = [](int n) {
        return n > CommandParser::kHighestNumber ? QStringLiteral(">%1").arg(CommandParser::kHighestNumber)
                                                 : QString::number(n);
    };
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t end = i;
        while (end + 1 < numbers.size() && numbers[end + 1] == numbers[end] + 1)
            ++end;
        parts << (end == i ? text(numbers[i]) : text(numbers[i]) + u'-' + text(numbers[end]));
        i = end + 1;
    }
    return parts.join(QStringLiteral(", "));
}

// "submaster 2", "submasters 1-3"; with the grand master first when 0 is among them.
QString named(std::vector<int> masters)
{
    std::sort(masters.begin(), masters.end());
    masters.erase(std::unique(masters.begin(), masters.end()), masters.end());
    QStringList parts;
    if (!masters.empty() && masters.front() == 0) {
        parts << QStringLiteral("grand master");
        masters.erase(masters.begin());
    }
    if (!masters.empty())
        parts << (masters.size() == 1 ? QStringLiteral("submaster ") : QStringLiteral("submasters ")) + runs(masters);
    return parts.join(QStringLiteral(" and "));
}

} // namespace

QString mastersReport(std::vector<int> set, std::vector<int> absent, int percent)
{
    QStringList parts;
    if (!set.empty())
        parts << named(std::move(set)) + QStringLiteral(" at %1 %").arg(percent);
    if (!absent.empty())
        parts << QStringLiteral("no ") + named(std::move(absent));
    return parts.join(QStringLiteral("; "));
}
