#include "platform/HelpBook.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <utility>

namespace {

const QRegularExpression& hrefPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"re(<a\s[^>]*href\s*=\s*"([^"]*)")re"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

QString decodeEntities(QString text)
{
    static const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities)
        text.replace(QLatin1String(entity), QLatin1String(character));
    return text;
}

} // namespace

HelpBook::HelpBook(QString folder) : folder_(std::move(folder))
{
    readContents();
}

bool HelpBook::isAvailable() const
{
    return QFile::exists(path(QString::fromLatin1(kContentsFile)));
}

QString HelpBook::path(const QString& file) const
{
    return folder_ + QLatin1Char('/') + file.section(QLatin1Char('#'), 0, 0);
}

QUrl HelpBook::url(const QString& file) const
{
    const QString page = path(file);
    QUrl out =
        page.startsWith(QLatin1Char(':')) ? QUrl(QStringLiteral("qrc") + page) : QUrl::fromLocalFile(page);
    if (file.contains(QLatin1Char('#')))
        out.setFragment(file.section(QLatin1Char('#'), 1));
    return out;
}

QString HelpBook::resolve(const QString& name) const
{
    QString file = name.trimmed();
    const qsizetype inside = file.indexOf(QLatin1String("::/"));
    if (inside >= 0)
        file = file.mid(inside + 3);
    if (file.isEmpty() || file.compare(QLatin1String("contents"), Qt::CaseInsensitive) == 0)
        file = QString::fromLatin1(kContentsFile);
    QString page = file.section(QLatin1Char('#'), 0, 0);
    const QString anchor =
        file.contains(QLatin1Char('#')) ? QLatin1Char('#') + file.section(QLatin1Char('#'), 1) : QString();
    if (!page.contains(QLatin1Char('.')))
        page += QLatin1String(".htm");
    // Pages are files of one folder: a name that climbs out of it names no page.
    if (page.contains(QLatin1Char('/')) || page.contains(QLatin1Char('\\')) || !QFile::exists(path(page)))
        return QString();
    return page + anchor;
}

QStringList HelpBook::files() const
{
    return QDir(folder_).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
}

QString HelpBook::html(const QString& file) const
{
    QFile page(path(file));
    if (!page.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(page.readAll());
}

QStringList HelpBook::links(const QString& html)
{
    QStringList out;
    for (auto match = hrefPattern().globalMatch(html); match.hasNext();)
        out << match.next().captured(1);
    return out;
}

QString HelpBook::titleOf(const QString& html, const QString& file)
{
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = title.match(html);
    const QString text = match.hasMatch() ? plainText(match.captured(1)) : QString();
    return text.isEmpty() ? file : text;
}

QString HelpBook::plainText(const QString& html)
{
    static const QRegularExpression hidden(QStringLiteral("<(head|style|script)\\b.*?</\\1>"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = html;
    text.remove(hidden);
    text.replace(tag, QStringLiteral(" "));
    return decodeEntities(text).simplified();
}

void HelpBook::readContents()
{
    contents_.clear();
    const QString contentsFile = QString::fromLatin1(kContentsFile);
    const QString page = html(contentsFile);
    if (page.isEmpty())
        return;
    contents_ << Topic{contentsFile, titleOf(page, contentsFile)};
    QStringList seen{contentsFile};
    for (const QString& link : links(page)) {
        const QString file = link.section(QLatin1Char('#'), 0, 0);
        if (file.isEmpty() || file.contains(QLatin1Char(':')) || seen.contains(file) ||
            !QFile::exists(path(file)))
            continue;
        seen << file;
        contents_ << Topic{file, titleOf(html(file), file)};
    }
}

QList<HelpBook::Topic> HelpBook::search(const QString& words) const
{
    const QStringList wanted = words.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (wanted.isEmpty())
        return {};
    QList<Topic> inTitle, inText;
    for (const QString& file : files()) {
        const QString page = html(file);
        const Topic topic{file, titleOf(page, file)};
        const QString text = (topic.title + QLatin1Char(' ') + plainText(page)).toLower();
        const bool all =
            std::all_of(wanted.begin(), wanted.end(), [&](const QString& w) { return text.contains(w); });
        if (!all)
            continue;
        const QString title = topic.title.toLower();
        const bool titled =
            std::any_of(wanted.begin(), wanted.end(), [&](const QString& w) { return title.contains(w); });
        (titled ? inTitle : inText) << topic;
    }
    return inTitle + inText;
}
