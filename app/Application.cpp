#include "app/Application.h"

#include "app/AppIdentity.h"
#include "app/ErrorReport.h"
#include "app/MessageBox.h"
#include "util/DynaArray.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

void ShowAllocationMessage(const std::string &text)
{
    TMessageBox::show(nullptr, QString::fromStdString(text), QString(), QMessageBox::Ok,
                      QMessageBox::Critical);
}

} // namespace

// The forms, icons and pictures live in a static library, whose resources
// must be registered by hand.
static void LoadResources() { Q_INIT_RESOURCE(trassilo); }

void SetUpApplication(QApplication &app)
{
    LoadResources();
    // No display name: the desktop would append it to every window title,
    // and the titles are meant to read exactly as they are set.
    QApplication::setApplicationName(kAppTitle);
    QApplication::setOrganizationName(QStringLiteral("Zelkaro"));
    QApplication::setDesktopFileName(kAppId);
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/trassilo-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    // The interface is German whatever the system's language.
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    TDynaArray::SetMessageHook(&ShowAllocationMessage);
}
