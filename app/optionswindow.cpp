// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "optionswindow.h"

#include "app/aboutwindow.h"
#include "app/exportdialog.h"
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

OptionsWindow::OptionsWindow(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      m_helpFile(builtInHelpFile())
{
    setObjectName(QStringLiteral("TBuildIntro"));
    setWindowTitle(Widgets::applicationTitle());
    setFont(layoutFont(QStringLiteral("MS Sans Serif"), 13));

    auto *client = new QWidget;
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(scaled(385), scaled(235));
    setCentralWidget(client);

    butGenerate = makeButton(client, "butGenerate", QStringLiteral("Generate"), scaled(23, 192, 82, 32));
    butGenerate->setDefault(true);
    butReSeed = makeButton(client, "butReSeed", QStringLiteral("Reseed"), scaled(119, 192, 82, 32));
    butExit = makeButton(client, "butExit", QStringLiteral("Exit"), scaled(280, 192, 82, 32));
    // Enter on a button that has the focus presses that button; anywhere else it presses Generate.
    butReSeed->setAutoDefault(true);
    butExit->setAutoDefault(true);

    createChoiceGroups(client);

    edRandSeed = new QLineEdit(client);
    edRandSeed->setObjectName(QStringLiteral("edRandSeed"));
    edRandSeed->setGeometry(scaled(130, 95, 88, 24));
    // Typing is allowed, of any seed text the command line takes or a whole building code:
    // Generate converts whatever the box holds and refuses what is neither.
    edRandSeed->setText(QLatin1String(DefaultSeed));

    lstEntrances = makeList(client, "lstEntrances", scaled(240, 96, 60, 24));
    lstFloors = makeList(client, "lstFloors", scaled(310, 96, 60, 24));

    edTitle = new QLineEdit(client);
    edTitle->setObjectName(QStringLiteral("edTitle"));
    edTitle->setGeometry(scaled(16, 144, 353, 24));

    makeLabel(client, QStringLiteral("Random Seed"), 130, 76, edRandSeed);
    makeLabel(client, QStringLiteral("Entrances"), 240, 76, lstEntrances);
    makeLabel(client, QStringLiteral("Floors"), 310, 76, lstFloors);
    makeLabel(client, QStringLiteral("Title"), 16, 128, edTitle);

    const std::array<QWidget *, 19> tabOrder{butGenerate, butReSeed, radTiny,      radSmall,   radMedium,
                                             radLarge,    radHuge,   radFew,       radNormal,  radLots,
                                             radSquare,   radRect,   radIrregular, edRandSeed, lstEntrances,
                                             lstFloors,   edTitle,   butExit,      butGenerate};
    for (std::size_t i = 0; i + 1 < tabOrder.size(); ++i) {
        setTabOrder(tabOrder[i], tabOrder[i + 1]);
    }

    // A menu of its own before Help, on the bar the window already has: the client area keeps its layout.
    QMenu *fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu->setObjectName(QStringLiteral("File1"));
    OpenPlan1 = fileMenu->addAction(QStringLiteral("&Open Plan\u2026"), this, &OptionsWindow::OpenPlan1Click);
    OpenPlan1->setObjectName(QStringLiteral("OpenPlan1"));
    OpenPlan1->setShortcut(QKeySequence::Open);

    QMenu *helpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    helpMenu->setObjectName(QStringLiteral("Help1"));
    Help2 = helpMenu->addAction(QStringLiteral("&Help"), this, &OptionsWindow::Help2Click);
    Help2->setObjectName(QStringLiteral("Help2"));
    Help2->setShortcut(QKeySequence::HelpContents);
    About1 = helpMenu->addAction(QStringLiteral("&About"), this, &OptionsWindow::About1Click);
    About1->setObjectName(QStringLiteral("About1"));

    connect(butGenerate, &QPushButton::clicked, this, &OptionsWindow::butGenerateClick);
    connect(butReSeed, &QPushButton::clicked, this, &OptionsWindow::butReSeedClick);
    connect(butExit, &QPushButton::clicked, this, &OptionsWindow::butExitClick);

    // Fixed size: the client area and the menu bar above it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();
    move(scaled(50), scaled(100));

    FormCreate();
}

void OptionsWindow::createChoiceGroups(QWidget *client)
{
    auto *groupFocus = new EnterGroupAtSelection(this);
    GroupBox1 = makeGroup(client, "GroupBox1", QStringLiteral("Building"), scaled(16, 0, 105, 121));
    radTiny = makeRadio(GroupBox1, "radTiny", windowName(Generator::BuildingSize::Tiny), 16, groupFocus);
    radSmall = makeRadio(GroupBox1, "radSmall", windowName(Generator::BuildingSize::Small), 34, groupFocus);
    radMedium = makeRadio(GroupBox1, "radMedium", windowName(Generator::BuildingSize::Medium), 52, groupFocus);
    // 18 apart like the other buttons (the original layout had Large and Huge 2 higher), so that
    // no button is squeezed below its text's height.
    radLarge = makeRadio(GroupBox1, "radLarge", windowName(Generator::BuildingSize::Large), 70, groupFocus);
    radHuge = makeRadio(GroupBox1, "radHuge", windowName(Generator::BuildingSize::Huge), 88, groupFocus);
    radMedium->setChecked(true);
    fitRadioHeights(GroupBox1);

    GroupBox3 = makeGroup(client, "GroupBox3", QStringLiteral("Interior Walls"), scaled(128, 0, 105, 75));
    radFew = makeRadio(GroupBox3, "radFew", windowName(Generator::WallAmount::AFew), 16, groupFocus);
    radNormal = makeRadio(GroupBox3, "radNormal", windowName(Generator::WallAmount::Normal), 34, groupFocus);
    radLots = makeRadio(GroupBox3, "radLots", windowName(Generator::WallAmount::Lots), 52, groupFocus);
    radNormal->setChecked(true);
    fitRadioHeights(GroupBox3);

    GroupBox2 = makeGroup(client, "GroupBox2", QStringLiteral("Shape"), scaled(240, 0, 129, 75));
    radRect = makeRadio(GroupBox2, "radRect", windowName(Generator::BuildingShape::Rectangular), 16, groupFocus);
    radSquare = makeRadio(GroupBox2, "radSquare", windowName(Generator::BuildingShape::Square), 34, groupFocus);
    radIrregular =
        makeRadio(GroupBox2, "radIrregular", windowName(Generator::BuildingShape::Irregular), 52, groupFocus);
    radRect->setChecked(true);
    fitRadioHeights(GroupBox2);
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

void OptionsWindow::FormCreate()
{
    fillList(lstEntrances, Generator::MinEntrances, Generator::MaxEntrances);
    fillList(lstFloors, Generator::MinFloors, Generator::MaxFloors);
    m_sizeButtons = {{{Generator::BuildingSize::Tiny, radTiny},
                      {Generator::BuildingSize::Small, radSmall},
                      {Generator::BuildingSize::Medium, radMedium},
                      {Generator::BuildingSize::Large, radLarge},
                      {Generator::BuildingSize::Huge, radHuge}}};
    m_shapeButtons = {{{Generator::BuildingShape::Square, radSquare},
                       {Generator::BuildingShape::Rectangular, radRect},
                       {Generator::BuildingShape::Irregular, radIrregular}}};
    m_wallButtons = {{{Generator::WallAmount::AFew, radFew},
                      {Generator::WallAmount::Normal, radNormal},
                      {Generator::WallAmount::Lots, radLots}}};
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
        FormShow();
    }
}

void OptionsWindow::FormShow()
{
    butGenerate->setFocus(Qt::OtherFocusReason);
}

void OptionsWindow::keyPressEvent(QKeyEvent *event)
{
    // Keys that no control took: Enter presses the default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        butGenerate->click();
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
    options.EntranceCount = lstEntrances->currentText().toInt();
    options.FloorCount = lstFloors->currentText().toInt();
    options.SeedText = edRandSeed->text().toStdString();
    options.Title = edTitle->text().toStdString();
    return options;
}

void OptionsWindow::showOptions(const Generator::GenerationOptions &options)
{
    checkValue(m_sizeButtons, options.SizeClass);
    checkValue(m_shapeButtons, options.Shape);
    checkValue(m_wallButtons, options.WallDensity);
    lstEntrances->setCurrentIndex(lstEntrances->findText(QString::number(options.EntranceCount)));
    lstFloors->setCurrentIndex(lstFloors->findText(QString::number(options.FloorCount)));
    edRandSeed->setText(QString::fromStdString(options.SeedText));
}

void OptionsWindow::butGenerateClick()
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
    if (const std::string text = edRandSeed->text().toStdString(); Generator::looksLikeBuildingCode(text)) {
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
    connect(plan.get(), &PlanWindow::helpRequested, this, &OptionsWindow::Help2Click);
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

void OptionsWindow::OpenPlan1Click()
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
    const QString absolute = QFileInfo(path).absoluteFilePath();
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

void OptionsWindow::butReSeedClick()
{
    // The operating system's entropy, never the generator's own source: the building of the
    // seed shown must not depend on how often Reseed was pressed.
    const QString current = edRandSeed->text();
    QString next;
    do {
        next = QString::number(QRandomGenerator::system()->bounded(SeedRange));
    } while (next == current);
    edRandSeed->setText(next);
}

void OptionsWindow::butExitClick()
{
    QCoreApplication::quit();
}

void OptionsWindow::Help2Click()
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

void OptionsWindow::About1Click()
{
    if (m_about != nullptr) {
        m_about->exec();
    }
}

} // namespace Plotwright::App
