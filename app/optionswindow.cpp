// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "optionswindow.h"

#include "app/aboutwindow.h"
#include "app/exportdialog.h"
#include "app/exportwiring.h"
#include "app/filenames.h"
#include "app/helpwindow.h"
#include "app/planfilecommands.h"
#include "app/planwindow.h"
#include "app/printersetup.h"
#include "app/printwiring.h"
#include "generator/building.h"
#include "printing/qtprinter.h"
#include "widgets/errorbox.h"
#include "widgets/layoutscale.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

namespace Plotwright::App {

using Widgets::layoutFont;
using Widgets::scaled;

namespace {

constexpr auto DefaultSeed = "68026724";
// Reseed draws from 0 to 99999999, so every new seed fits the seed box.
constexpr quint32 SeedRange = 100000000;

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QRect &layoutRect)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(layoutRect);
    return button;
}

/**
 * Tab enters a group of radio buttons at its selected button, as on other desktops; Qt would
 * enter at the first button of the group in the tab order. The arrow keys move inside the group.
 */
class EnterGroupAtSelection final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn) {
            return false;
        }
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        auto *radio = qobject_cast<QRadioButton *>(watched);
        if (radio == nullptr || radio->isChecked() ||
            (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)) {
            return false;
        }
        for (QRadioButton *sibling : radio->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly)) {
            if (sibling->isChecked()) {
                sibling->setFocus(reason);
                break;
            }
        }
        return false;
    }
};

QRadioButton *makeRadio(QGroupBox *group, const char *name, const QString &caption, int layoutY, QObject *filter)
{
    auto *radio = new QRadioButton(caption, group);
    radio->setObjectName(QLatin1String(name));
    // A style sheet on the group stops the window's font from reaching its buttons.
    radio->setFont(group->parentWidget()->window()->font());
    const int x = scaled(8);
    radio->setGeometry(x, scaled(layoutY), group->width() - x - 2, radio->sizeHint().height());
    radio->installEventFilter(filter);
    return radio;
}

/**
 * Each radio button of @p group ends where the next begins, and the last inside the frame: at 96
 * pixels per inch the buttons are set closer than Qt's own button height.
 */
void fitRadioHeights(QGroupBox *group)
{
    QList<QRadioButton *> radios = group->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
    std::sort(radios.begin(), radios.end(),
              [](const QRadioButton *a, const QRadioButton *b) { return a->y() < b->y(); });
    for (qsizetype i = 0; i < radios.size(); ++i) {
        QRadioButton *radio = radios[i];
        const int limit = i + 1 < radios.size() ? radios[i + 1]->y() : group->height() - 2;
        radio->resize(radio->width(), std::min(radio->sizeHint().height(), limit - radio->y()));
    }
}

QGroupBox *makeGroup(QWidget *parent, const char *name, const QString &caption, const QRect &layoutRect)
{
    auto *group = new QGroupBox(caption, parent);
    group->setObjectName(QLatin1String(name));
    // The positions inside the groups were laid out for a frame that runs through the middle of
    // the caption, not below it as in Qt's own styles.
    group->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 3px;"
                                        " margin-top: 0.6em; }"
                                        "QGroupBox::title { subcontrol-origin: margin; left: 6px;"
                                        " padding: 0 2px; }"));
    group->setGeometry(layoutRect);
    return group;
}

QLabel *makeLabel(QWidget *parent, const QString &caption, int layoutX, int layoutY, QWidget *buddy)
{
    auto *label = new QLabel(caption, parent);
    label->move(scaled(layoutX), scaled(layoutY));
    label->adjustSize();
    label->setBuddy(buddy);
    return label;
}

QComboBox *makeList(QWidget *parent, const char *name, const QRect &layoutRect)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setEditable(false);
    list->setGeometry(layoutRect);
    return list;
}

void fillList(QComboBox *list, int first, int last)
{
    list->clear();
    for (int item = first; item <= last; ++item) {
        list->addItem(QString::number(item));
    }
    list->setCurrentIndex(0);
}

/** What the options window's buttons call @p value. */
template <typename Enum> QString windowName(Enum value)
{
    const std::string_view name = Generator::optionName(value, Generator::Vocabulary::Window);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

/** The value of the checked button of @p buttons, the first value when none is checked. */
template <typename Enum, std::size_t N> Enum checkedValue(const std::array<std::pair<Enum, QRadioButton *>, N> &buttons)
{
    for (const auto &[value, button] : buttons) {
        if (button->isChecked()) {
            return value;
        }
    }
    return buttons.front().first;
}

template <typename Enum, std::size_t N>
void checkValue(const std::array<std::pair<Enum, QRadioButton *>, N> &buttons, Enum chosen)
{
    for (const auto &[value, button] : buttons) {
        if (value == chosen) {
            button->setChecked(true);
        }
    }
}

} // namespace

void OptionsWindow::orderTabs()
{
    // The sizes, the walls and the shapes each in the order of their buttons' values.
    std::vector<QWidget *> tabOrder{m_generateButton, m_reseedButton};
    for (const auto &[size, button] : m_sizeButtons) {
        tabOrder.push_back(button);
    }
    for (const auto &[walls, button] : m_wallButtons) {
        tabOrder.push_back(button);
    }
    for (const auto &[shape, button] : m_shapeButtons) {
        tabOrder.push_back(button);
    }
    tabOrder.insert(tabOrder.end(),
                    {m_seedEdit, m_entrancesBox, m_floorsBox, m_titleEdit, m_exitButton, m_generateButton});
    for (std::size_t i = 0; i + 1 < tabOrder.size(); ++i) {
        setTabOrder(tabOrder[i], tabOrder[i + 1]);
    }
}

void OptionsWindow::createMenus()
{
    // A menu of its own before Help, on the bar the window already has: the client area keeps its layout.
    QMenu *fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu->setObjectName(QStringLiteral("File1"));
    m_openPlanItem = fileMenu->addAction(QStringLiteral("&Open Plan\u2026"), this, &OptionsWindow::chooseAndOpenPlan);
    m_openPlanItem->setObjectName(QStringLiteral("OpenPlan1"));
    m_openPlanItem->setShortcut(QKeySequence::Open);

    QMenu *helpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    helpMenu->setObjectName(QStringLiteral("Help1"));
    m_helpItem = helpMenu->addAction(QStringLiteral("&Help"), this, &OptionsWindow::showHelp);
    m_helpItem->setObjectName(QStringLiteral("Help2"));
    m_helpItem->setShortcut(QKeySequence::HelpContents);
    m_aboutItem = helpMenu->addAction(QStringLiteral("&About"), this, &OptionsWindow::showAbout);
    m_aboutItem->setObjectName(QStringLiteral("About1"));
}

OptionsWindow::OptionsWindow(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      m_helpFile(builtInHelpFile())
{
    setObjectName(QStringLiteral("OptionsWindow"));
    setWindowTitle(Widgets::applicationTitle());
    setFont(layoutFont(QStringLiteral("MS Sans Serif"), 13));

    auto *client = new QWidget;
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(scaled(385), scaled(235));
    setCentralWidget(client);

    m_generateButton = makeButton(client, "butGenerate", QStringLiteral("Generate"), scaled(23, 192, 82, 32));
    m_generateButton->setDefault(true);
    m_reseedButton = makeButton(client, "butReSeed", QStringLiteral("Reseed"), scaled(119, 192, 82, 32));
    m_exitButton = makeButton(client, "butExit", QStringLiteral("Exit"), scaled(280, 192, 82, 32));
    // Enter on a button that has the focus presses that button; anywhere else it presses Generate.
    m_reseedButton->setAutoDefault(true);
    m_exitButton->setAutoDefault(true);

    createChoiceGroups(client);

    m_seedEdit = new QLineEdit(client);
    m_seedEdit->setObjectName(QStringLiteral("edRandSeed"));
    m_seedEdit->setGeometry(scaled(130, 95, 88, 24));
    // Typing is allowed, of any seed text the command line takes or a whole building code:
    // Generate converts whatever the box holds and refuses what is neither.
    // The box is narrow: a pasted building code reads whole only in its tooltip.
    connect(m_seedEdit, &QLineEdit::textChanged, m_seedEdit, &QLineEdit::setToolTip);
    m_seedEdit->setText(QLatin1String(DefaultSeed));

    m_entrancesBox = makeList(client, "lstEntrances", scaled(240, 96, 60, 24));
    m_floorsBox = makeList(client, "lstFloors", scaled(310, 96, 60, 24));

    m_titleEdit = new QLineEdit(client);
    m_titleEdit->setObjectName(QStringLiteral("edTitle"));
    m_titleEdit->setGeometry(scaled(16, 144, 353, 24));

    makeLabel(client, QStringLiteral("Random Seed"), 130, 76, m_seedEdit);
    makeLabel(client, QStringLiteral("Entrances"), 240, 76, m_entrancesBox);
    makeLabel(client, QStringLiteral("Floors"), 310, 76, m_floorsBox);
    makeLabel(client, QStringLiteral("Title"), 16, 128, m_titleEdit);

    orderTabs();
    createMenus();

    connect(m_generateButton, &QPushButton::clicked, this, &OptionsWindow::generateClicked);
    connect(m_reseedButton, &QPushButton::clicked, this, &OptionsWindow::reseed);
    connect(m_exitButton, &QPushButton::clicked, this, &OptionsWindow::exitProgram);

    // Fixed size: the client area and the menu bar above it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();
    move(scaled(50), scaled(100));

    fillList(m_entrancesBox, Generator::MinEntrances, Generator::MaxEntrances);
    fillList(m_floorsBox, Generator::MinFloors, Generator::MaxFloors);
}

void OptionsWindow::createChoiceGroups(QWidget *client)
{
    auto *groupFocus = new EnterGroupAtSelection(this);
    m_sizeGroup = makeGroup(client, "GroupBox1", QStringLiteral("Building"), scaled(16, 0, 105, 121));
    QRadioButton *tinyButton =
        makeRadio(m_sizeGroup, "radTiny", windowName(Generator::BuildingSize::Tiny), 16, groupFocus);
    QRadioButton *smallButton =
        makeRadio(m_sizeGroup, "radSmall", windowName(Generator::BuildingSize::Small), 34, groupFocus);
    QRadioButton *mediumButton =
        makeRadio(m_sizeGroup, "radMedium", windowName(Generator::BuildingSize::Medium), 52, groupFocus);
    // 18 apart like the other buttons (the original layout had Large and Huge 2 higher), so that
    // no button is squeezed below its text's height.
    QRadioButton *largeButton =
        makeRadio(m_sizeGroup, "radLarge", windowName(Generator::BuildingSize::Large), 70, groupFocus);
    QRadioButton *hugeButton =
        makeRadio(m_sizeGroup, "radHuge", windowName(Generator::BuildingSize::Huge), 88, groupFocus);
    mediumButton->setChecked(true);
    fitRadioHeights(m_sizeGroup);
    m_sizeButtons = {{{Generator::BuildingSize::Tiny, tinyButton},
                      {Generator::BuildingSize::Small, smallButton},
                      {Generator::BuildingSize::Medium, mediumButton},
                      {Generator::BuildingSize::Large, largeButton},
                      {Generator::BuildingSize::Huge, hugeButton}}};

    m_wallGroup = makeGroup(client, "GroupBox3", QStringLiteral("Interior Walls"), scaled(128, 0, 105, 75));
    QRadioButton *fewButton = makeRadio(m_wallGroup, "radFew", windowName(Generator::WallAmount::AFew), 16, groupFocus);
    QRadioButton *normalButton =
        makeRadio(m_wallGroup, "radNormal", windowName(Generator::WallAmount::Normal), 34, groupFocus);
    QRadioButton *lotsButton =
        makeRadio(m_wallGroup, "radLots", windowName(Generator::WallAmount::Lots), 52, groupFocus);
    normalButton->setChecked(true);
    fitRadioHeights(m_wallGroup);
    m_wallButtons = {{{Generator::WallAmount::AFew, fewButton},
                      {Generator::WallAmount::Normal, normalButton},
                      {Generator::WallAmount::Lots, lotsButton}}};

    m_shapeGroup = makeGroup(client, "GroupBox2", QStringLiteral("Shape"), scaled(240, 0, 129, 75));
    QRadioButton *rectangularButton =
        makeRadio(m_shapeGroup, "radRect", windowName(Generator::BuildingShape::Rectangular), 16, groupFocus);
    QRadioButton *squareButton =
        makeRadio(m_shapeGroup, "radSquare", windowName(Generator::BuildingShape::Square), 34, groupFocus);
    QRadioButton *irregularButton =
        makeRadio(m_shapeGroup, "radIrregular", windowName(Generator::BuildingShape::Irregular), 52, groupFocus);
    rectangularButton->setChecked(true);
    fitRadioHeights(m_shapeGroup);
    // Square first, as in the tab order; Rectangular is the button at the top.
    m_shapeButtons = {{{Generator::BuildingShape::Square, squareButton},
                       {Generator::BuildingShape::Rectangular, rectangularButton},
                       {Generator::BuildingShape::Irregular, irregularButton}}};
}

OptionsWindow::~OptionsWindow()
{
    delete m_helpWindow.data();
}

void OptionsWindow::setPrinter(std::unique_ptr<Printing::Printer> printer)
{
    m_printer = std::move(printer);
}

Printing::Printer &OptionsWindow::printer()
{
    if (m_printer == nullptr) {
        m_printer = Printing::QtPrinter::systemDefault();
    }
    return *m_printer;
}

PlanWindow *OptionsWindow::planWindow() const noexcept
{
    return m_planWindow;
}

HelpWindow *OptionsWindow::helpWindow() const noexcept
{
    return m_helpWindow;
}

QString OptionsWindow::builtInHelpFile()
{
    return QStringLiteral(":/help/Plotwright.HLP");
}

void OptionsWindow::activateApplication()
{
    if (isMinimized()) {
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    }
    show();
    // A plan window is modal over this one: it stays open and comes forward with it.
    QWidget *front = QApplication::activeModalWidget();
    if (front == nullptr) {
        front = this;
    } else {
        raise();
    }
    if (front->isMinimized()) {
        front->setWindowState(front->windowState() & ~Qt::WindowMinimized);
    }
    front->raise();
    front->activateWindow();
}

void OptionsWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only when the program shows the window, not when the user restores it from the task bar.
    if (!event->spontaneous()) {
        m_generateButton->setFocus(Qt::OtherFocusReason);
    }
}

void OptionsWindow::keyPressEvent(QKeyEvent *event)
{
    // Keys that no control took: Enter presses the default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        m_generateButton->click();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

Generator::GenerationOptions OptionsWindow::currentOptions() const
{
    Generator::GenerationOptions options;
    options.SizeClass = checkedValue(m_sizeButtons);
    options.Shape = checkedValue(m_shapeButtons);
    options.WallDensity = checkedValue(m_wallButtons);
    options.EntranceCount = m_entrancesBox->currentText().toInt();
    options.FloorCount = m_floorsBox->currentText().toInt();
    options.SeedText = m_seedEdit->text().toStdString();
    options.Title = m_titleEdit->text().toStdString();
    return options;
}

void OptionsWindow::showOptions(const Generator::GenerationOptions &options)
{
    checkValue(m_sizeButtons, options.SizeClass);
    checkValue(m_shapeButtons, options.Shape);
    checkValue(m_wallButtons, options.WallDensity);
    m_entrancesBox->setCurrentIndex(m_entrancesBox->findText(QString::number(options.EntranceCount)));
    m_floorsBox->setCurrentIndex(m_floorsBox->findText(QString::number(options.FloorCount)));
    m_seedEdit->setText(QString::fromStdString(options.SeedText));
}

void OptionsWindow::generateClicked()
{
    try {
        generate();
    } catch (const std::exception &error) {
        Widgets::showStandardError(this, QString::fromUtf8(error.what()));
    }
}

void OptionsWindow::generate()
{
    // A building code in the seed box names everything but the title, its kind and secret doors
    // included (a code without them names a bare building); a bad one changes nothing. A plain
    // seed is furnished as View last chose. What View remembers changes only where it is chosen,
    // so that a pasted code leaves the next plain-seed Generate as it was.
    Generator::Kind kind = PlanWindow::rememberedKind();
    Generator::SecretDoorAmount secretDoors = PlanWindow::rememberedSecretDoors();
    if (const std::string text = m_seedEdit->text().toStdString(); Generator::looksLikeBuildingCode(text)) {
        const Generator::GenerationOptions coded = Generator::parseBuildingCode(text);
        showOptions(coded);
        kind = coded.FurnishAs;
        secretDoors = coded.SecretDoors;
    }
    Generator::GenerationOptions options = currentOptions();
    options.FurnishAs = kind;
    options.SecretDoors = secretDoors;
    // A refused seed text or option stops Generate here, before any window opens.
    showPlanWindow(Document::planOf(Generator::makeBuilding(options)), QString());
}

void OptionsWindow::showPlanWindow(Document::Plan made, const QString &filePath)
{
    auto plan = std::make_unique<PlanWindow>(std::move(made), this, filePath);
    // Modal over this window only, so that the help stays usable while the plan is shown.
    plan->setWindowModality(Qt::WindowModal);
    wirePrintCommands(*plan, [this]() -> Printing::Printer & { return printer(); });
    if (!m_exportSession) {
        m_exportSession = std::make_unique<ExportSession>();
    }
    wireExportCommand(*plan, *m_exportSession);
    connect(plan.get(), &PlanWindow::helpRequested, this, &OptionsWindow::showHelp);
    if (!m_printerSetup) {
        m_printerSetup = std::make_unique<PrinterSetup>();
    }
    wirePrinterSetup(
        *plan, *m_printerSetup, [this]() -> Printing::Printer & { return printer(); },
        [this](std::unique_ptr<Printing::Printer> chosen) { setPrinter(std::move(chosen)); });
    wirePlanFileCommands(*plan);

    m_planWindow = plan.get();
    plan->exec();
}

void OptionsWindow::chooseAndOpenPlan()
{
    if (const QString file = choosePlanToOpen(this); !file.isEmpty()) {
        openPlanFile(file);
    }
}

void OptionsWindow::openPlanFile(const QString &path)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != m_planWindow) {
        // A dialog or a message is being answered: the file waits its turn rather than open under it.
        constexpr int RetryMs = 300;
        QTimer::singleShot(RetryMs, this, [this, path] { openPlanFile(path); });
        return;
    }
    if (m_planWindow != nullptr) {
        openInto(*m_planWindow, path);
        return;
    }
    std::optional<Document::Plan> plan = readPlanOrSayWhy(this, path);
    if (!plan) {
        return;
    }
    const QString absolute = absoluteFilePath(path);
    notePlanOpened(absolute);
    showPlanWindow(std::move(*plan), absolute);
}

void OptionsWindow::openHandedFile(const QString &path)
{
    activateApplication();
    // Later, from the event loop: the plan window is shown modally, and the other start must have its
    // answer before then, not once that window closes.
    QTimer::singleShot(0, this, [this, path] { openPlanFile(path); });
}

void OptionsWindow::reseed()
{
    // The operating system's entropy, never the generator's own source: the building of the
    // seed shown must not depend on how often Reseed was pressed.
    const QString current = m_seedEdit->text();
    QString next;
    do {
        next = QString::number(QRandomGenerator::system()->bounded(SeedRange));
    } while (next == current);
    m_seedEdit->setText(next);
}

void OptionsWindow::exitProgram()
{
    QCoreApplication::quit();
}

void OptionsWindow::showHelp()
{
    if (m_helpWindow == nullptr) {
        m_helpWindow = new HelpWindow(this);
    }
    QString error;
    if (!m_helpWindow->openContents(m_helpFile, &error)) {
        Widgets::showStandardError(this, error);
        return;
    }
    m_helpWindow->show();
    m_helpWindow->raise();
    m_helpWindow->activateWindow();
}

void OptionsWindow::showAbout()
{
    if (m_about != nullptr) {
        m_about->exec();
    }
}

} // namespace Plotwright::App
