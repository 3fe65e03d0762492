/*
 * Puts a year into a notice: "(c) XXXX" with 2024 becomes "(c) 2024", "Notice" becomes
 * "2024Notice".
 */
#include "util/CopyrightYear.h"

QString PutYear(const QString &notice, int year)
{
    static const QString placeholder = QStringLiteral("XXXX");
    QString s = notice;
    qsizetype i = s.indexOf(placeholder);
    if (i < 0)
        i = 0;
    else
        s.remove(i, placeholder.size());
    return s.insert(i, QString::number(year));
}
