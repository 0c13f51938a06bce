// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/generationoptions.h"
#include "plan/plan.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>
#include <memory>
#include <utility>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Plotwright::Printing {
class Printer;
}

namespace Plotwright::App {

class AboutWindow;
class HelpWindow;
class PlanWindow;
class PrinterSetup;
struct ExportSession;

/**
 * The options window, the program's main window: the user's choices for one building, and
 * Generate, which opens a fresh plan window for them modally over it; File > Open Plan… opens one
 * on a plan file.
 */
class OptionsWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OptionsWindow)

public:
    /** Makes the window with the default choices. */
    explicit OptionsWindow(QWidget *parent = nullptr);
    ~OptionsWindow() override;

    /** The About window that "About" shows; it is not owned. */
    void setAboutWindow(AboutWindow *about) noexcept { m_about = about; }

    /** The help file that "Help" opens; the one built into the program unless changed. */
    void setHelpFile(const QString &path) { m_helpFile = path; }
    [[nodiscard]] const QString &helpFile() const noexcept { return m_helpFile; }

    /**
     * The printer of every print command; the user's default printer unless set. It is one for
     * the whole run, so that its orientation and its job in progress outlast each plan window.
     */
    void setPrinter(std::unique_ptr<Printing::Printer> printer);
    [[nodiscard]] Printing::Printer &printer();

    /** The plan window shown, if any. */
    [[nodiscard]] PlanWindow *planWindow() const noexcept;

    /** The help window, once "Help" has made it. */
    [[nodiscard]] HelpWindow *helpWindow() const noexcept;

    /** The choices shown, as the options of a building. */
    [[nodiscard]] Generator::GenerationOptions currentOptions() const;

    /** Shows @p options in the controls, all but the title. */
    void showOptions(const Generator::GenerationOptions &options);

    /** The help file built into the program. */
    [[nodiscard]] static QString builtInHelpFile();

public Q_SLOTS:
    /** Load the seed, open a plan window for the choices, and free it once the user closes it. */
    void generateClicked();
    /** Put a fresh seed into the seed box. */
    void reseed();
    /** Choose a plan file and open a plan window on it (File > Open Plan…). */
    void chooseAndOpenPlan();
    /**
     * Open the plan file @p path: in the plan window shown, as its File > Open does, or in a new
     * one. A file that is not a plan shows the error box and changes nothing. While another
     * modal window (a dialog, a message) is up, waits until it has gone.
     */
    void openPlanFile(const QString &path);
    /**
     * Another start handed over the plan file @p path: come to the front (activateApplication())
     * and open it once the hand-over has been answered.
     */
    void openHandedFile(const QString &path);
    /** End the program. */
    void exitProgram();
    /** Open the help file at its contents page. */
    void showHelp();
    /** Show the About window modally. */
    void showAbout();
    /**
     * Another start asked the running copy to come forward: restore the program if it is
     * minimised and bring it to the front, with its open plan window (if any) on top.
     */
    void activateApplication();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    /** Tab goes through the buttons, the choices and the boxes in the order shown. */
    void orderTabs();
    /** File > Open Plan and the Help menu, on the bar the window already has. */
    void createMenus();
    /** The Building, Interior Walls and Shape groups of choices on @p client. */
    void createChoiceGroups(QWidget *client);
    void generate();
    /** Opens a plan window modally on @p plan, read from @p filePath (empty for a plan just made), wired to the
     * program. */
    void showPlanWindow(Document::Plan plan, const QString &filePath);

    AboutWindow *m_about = nullptr;
    QPointer<HelpWindow> m_helpWindow;
    QString m_helpFile;
    std::unique_ptr<Printing::Printer> m_printer;
    /** What Printer Setup… chose last, for the whole run. */
    std::unique_ptr<PrinterSetup> m_printerSetup;
    /** What the Export dialog keeps for this run. */
    std::unique_ptr<ExportSession> m_exportSession;

    QPushButton *m_generateButton = nullptr;
    QPushButton *m_reseedButton = nullptr;
    QGroupBox *m_sizeGroup = nullptr;
    QGroupBox *m_wallGroup = nullptr;
    QGroupBox *m_shapeGroup = nullptr;
    QLineEdit *m_seedEdit = nullptr;
    QComboBox *m_entrancesBox = nullptr;
    QComboBox *m_floorsBox = nullptr;
    QLineEdit *m_titleEdit = nullptr;
    QPushButton *m_exitButton = nullptr;
    QAction *m_openPlanItem = nullptr;
    QPointer<PlanWindow> m_planWindow;
    QAction *m_helpItem = nullptr;
    QAction *m_aboutItem = nullptr;
    /** Each group's buttons with the value they choose. */
    std::array<std::pair<Generator::BuildingSize, QRadioButton *>, 5> m_sizeButtons{};
    std::array<std::pair<Generator::BuildingShape, QRadioButton *>, 3> m_shapeButtons{};
    std::array<std::pair<Generator::WallAmount, QRadioButton *>, 3> m_wallButtons{};
};

} // namespace Plotwright::App
