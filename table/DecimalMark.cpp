/*
 * Decides for a whole set of texts whether they were written with the other decimal mark, and
 * rewrites them if so. Both public ReadAsMeant overloads wrap their container in a walk function
 * and hand it to the private one, which walks twice: first TVote tallies the texts unchanged,
 * then, if the vote carries, the marks are replaced. Parsing is left to DistanceText, with the
 * mark passed in explicitly.
 */
#include "table/DecimalMark.h"

#include "table/DistanceText.h"

#include <functional>

namespace DecimalMark {

namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// "1.000" or "-12,500": what a whole number with one thousands separator
// `mark` looks like.
bool LooksGrouped(QStringView text, QStringView mark)
{
    text = text.trimmed();
    if (text.startsWith(u'+') || text.startsWith(u'-'))
        text = text.sliced(1);
    const qsizetype at = text.indexOf(mark);
    // In "1.000" the mark is at 1 and 5 - 1 - 1 leaves three digits, so it looks grouped; "80.3"
    // leaves one. A leading zero rules grouping out, so "0.500" counts as a plain decimal.
    if (at < 1 || at > 3 || text.size() - at - mark.size() != 3 || text.front() == u'0')
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (i != at && !IsDigit(text[i]))
            return false;
    return true;
}

// Tallies texts and tells whether they are to be taken with the other mark.
class TVote {
public:
    explicit TVote(QStringView current) : current_(current.toString()), other_(Other(current)) {}

    void Add(const QString &text)
    {
        if (text.isEmpty() || !everyReadsOther_)
            return;
        if (!DistanceText::Parse(text, other_)) {
            everyReadsOther_ = false;
        } else if (!DistanceText::Parse(text, current_)) {
            // With "," as the current mark, "80.3" sets proven_ and "1.000" sets grouped_; "12"
            // reads both ways and does not get here.
            someNeedOther_ = true;
            (LooksGrouped(text, other_) ? grouped_ : proven_) = true;
        }
    }
    bool TakeOther() const { return everyReadsOther_ && someNeedOther_ && (proven_ || !grouped_); }
    const QString &Current() const { return current_; }
    const QString &OtherMark() const { return other_; }

private:
    QString current_, other_;
    bool everyReadsOther_ = true;
    bool someNeedOther_ = false;
    bool proven_ = false;
    bool grouped_ = false;
};

// Visits every text of a set; a visitor that changes a text returns true, so
// that only changed texts are written back.
using TTextWalk = std::function<void(const std::function<bool(QString &)> &)>;

bool ReadAsMeant(const TTextWalk &walk, QStringView current)
{
    TVote vote(current);
    walk([&vote](QString &text) {
        vote.Add(text);
        return false;
    });
    if (!vote.TakeOther())
        return false;
    // The texts change only after the whole set has voted, since a single late text can still veto
    // the conversion.
    walk([&vote](QString &text) {
        const QString before = text;
        return text.replace(vote.OtherMark(), vote.Current()) != before;
    });
    return true;
}

} // namespace

QString Other(QStringView current) { return current == u"," ? QStringLiteral(".") : QStringLiteral(","); }

bool ReadAsMeant(TTableRows &rows, QStringView current)
{
    return ReadAsMeant(
        [&rows](const std::function<bool(QString &)> &visit) {
            for (QStringList &row : rows)
                for (QString &text : row)
                    visit(text);
        },
        current);
}

bool ReadAsMeant(TCellTexts &cells, QStringView current)
{
    return ReadAsMeant(
        [&cells](const std::function<bool(QString &)> &visit) {
            for (int c = 1; c < cells.Size(); ++c)
                for (int r = 1; r < cells.Size(); ++r) {
                    if (c == r)
                        continue;
                    // A copy, so that the first walk leaves the grid, its written flags and its
                    // journal alone.
                    QString text = cells.Cell(c, r);
                    if (visit(text))
                        cells.SetCell(c, r, text); // only a changed cell counts as written
                }
        },
        current);
}

QString Note(QStringView current)
{
    return QStringLiteral(
               "Die Entfernungen sind mit „%1“ als Dezimalzeichen geschrieben; sie wurden so gelesen "
               "und werden mit „%2“ gezeigt.")
        .arg(Other(current), current);
}

QString WithoutUnit(const QString &text)
{
    QStringView number = QStringView(text).trimmed();
    if (!number.endsWith(u"km", Qt::CaseInsensitive))
        return text;
    // "112,4 km" loses two characters and the blank before them; if the rest is no number, the
    // untrimmed original goes back.
    number = number.chopped(2).trimmed();
    if (!DistanceText::Parse(number, u".") && !DistanceText::Parse(number, u","))
        return text;
    return number.toString();
}

} // namespace DecimalMark
