#include "app/Application.h"

#include "app/ErrorReport.h"
#include "app/MessageBox.h"
#include "util/DynaArray.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

void ShowAllocationMessage(const std::string &text)
{
    TMessageBox::show(nullptr, QString::fromStdString(text), QString(), QMessageBox::Ok, QMessageBox::Critical);
}

} // namespace

void SetUpApplication(QApplication &app)
{
    QApplication::setApplicationName(kAppTitle);
    QApplication::setApplicationDisplayName(kAppTitle);
    QApplication::setOrganizationName(QStringLiteral("Zelkaro"));
    // The interface is German whatever the system's language.
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    TDynaArray::setMessageHook(&ShowAllocationMessage);
}
