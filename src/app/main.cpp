// Program entry: the fonts, the application title, then the launcher as main window.
// The launcher's closing ends the program.
#include "app/main_form.h"
#include "common/executable_path.h"
#include "report/font_setup.h"
#include "widgets/qt_chinese.h"
#include "widgets/qt_prompts.h"

#include <QApplication>

int main(int argc, char **argv)
{
    const QString programDir = QString::fromStdString(quvela::executableDir(argv[0]).string());
    quvela::report::prepareFontConfig(programDir);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quvela"));
    QApplication::setApplicationVersion(QStringLiteral(QUVELA_VERSION));
    quvela::report::installFontSubstitutions();
    const auto qtChinese = quvela::widgets::installQtChinese(quvela::widgets::qtTranslationFolders(programDir));

    // The launcher's prompts; each tool window gets its own, whose file dialog remembers
    // the roster last chosen in that window.
    quvela::widgets::QtPrompts prompts;
    quvela::app::TMainForm launcher(prompts, {}, [](std::function<QWidget *()> window) {
        return std::make_unique<quvela::widgets::QtPrompts>(std::move(window));
    });
    launcher.show();
    return app.exec();
}
