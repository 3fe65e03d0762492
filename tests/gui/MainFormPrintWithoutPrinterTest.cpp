// "Drucken..." on a system without any printer. CTest runs this once more with
// the print system out of reach, so it is checked wherever the tests run.
#include "WidgetTestSupport.h"
#include "app/ResultPrinter.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <gtest/gtest.h>

TEST(PrintWithoutPrinter, ReportsTheMissingPrinterAndPrintsNothing)
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this system has a default printer";
    TMainForm form;
    form.ui()->Memo2->setPlainText(QStringLiteral("Minimale Entfernung: 12,00 km"));
    TMessageBox::clearShown();
    form.ui()->Drucken1->trigger();
    ASSERT_EQ(TMessageBox::shown().size(), 1u);
    const auto &report = TMessageBox::shown().front();
    EXPECT_EQ(report.text, QStringLiteral("There is no default printer currently selected."));
    EXPECT_EQ(report.caption, QStringLiteral("Trassilo"));
    EXPECT_EQ(report.icon, QMessageBox::Critical);
    EXPECT_TRUE(form.resultPrinter().printer().outputFileName().isEmpty());
}
