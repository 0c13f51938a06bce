// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "toolmanager.h"

#include "app/tools/tools.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QToolBar>

#include <stdexcept>

namespace Plotwright::App {

ToolManager::ToolManager(QObject *parent) : QObject(parent), m_tools(makeTools()) {}

ToolManager::~ToolManager() = default;

EditTool &ToolManager::tool(ToolId id) const
{
    for (const auto &each : m_tools)
        if (each->id() == id)
            return *each;
    throw std::out_of_range("no such tool");
}

void ToolManager::fillMenu(QMenu &menu)
{
    auto *group = new QActionGroup(&menu);
    group->setExclusive(true);
    for (const auto &tool : m_tools) {
        QAction *item = menu.addAction(tool->name());
        item->setObjectName(tool->objectName());
        item->setCheckable(true);
        const QKeySequence key(tool->shortcutKey());
        item->setShortcut(key);
        item->setToolTip(tool->tip() + QStringLiteral(" (") + key.toString() + QLatin1Char(')'));
        item->setStatusTip(tool->tip());
        item->setChecked(tool->id() == m_current);
        group->addAction(item);
        m_items.emplace_back(tool->id(), item);
        connect(item, &QAction::triggered, this, [this, id = tool->id()] { choose(id); });
    }
}

void ToolManager::fillToolBar(QToolBar &bar) const
{
    for (const auto &[id, item] : m_items)
        bar.addAction(item);
}

QAction *ToolManager::item(ToolId id) const
{
    for (const auto &[each, item] : m_items)
        if (each == id)
            return item;
    return nullptr;
}

void ToolManager::choose(ToolId id)
{
    m_current = id;
    for (const auto &[each, item] : m_items)
        item->setChecked(each == id);
    Q_EMIT chosen(id);
}

void ToolManager::enable(bool editing, bool furnished)
{
    for (const auto &[id, item] : m_items)
        item->setEnabled(editing && (furnished || !tool(id).needsFurnishing()));
}

} // namespace Plotwright::App
