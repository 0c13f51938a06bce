// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "app/tools/edittool.h"

#include <QObject>

#include <memory>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QToolBar;

namespace Plotwright::App {

/**
 * The editor's tools and the commands that take them up: the Tools menu's items, with their keys and tips,
 * made from the tools themselves, so a new tool is one class and one line in makeTools().
 */
class ToolManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToolManager)

public:
    explicit ToolManager(QObject *parent = nullptr);
    ~ToolManager() override;

    /** The tools, in the order offered. */
    [[nodiscard]] const std::vector<std::unique_ptr<EditTool>> &tools() const noexcept { return m_tools; }
    [[nodiscard]] EditTool &tool(ToolId id) const;
    [[nodiscard]] EditTool &current() const { return tool(m_current); }

    /** Fills @p menu with one checkable item per tool, Select ticked; the items are this manager's from then on. */
    void fillMenu(QMenu &menu);
    /** Adds the tools' items to @p bar. */
    void fillToolBar(QToolBar &bar) const;
    /** The item of tool @p id, once the menu is filled. */
    [[nodiscard]] QAction *item(ToolId id) const;

    /** Takes up tool @p id: its item ticked, chosen() said. */
    void choose(ToolId id);
    /** Enables the tools: none on a map that is not for editing, and the furnishing's only on a furnished plan. */
    void enable(bool editing, bool furnished);

Q_SIGNALS:
    /** Tool @p id was taken up, from the menu, the tool bar, its key or choose(). */
    void chosen(ToolId id);

private:
    std::vector<std::unique_ptr<EditTool>> m_tools;
    std::vector<std::pair<ToolId, QAction *>> m_items;
    ToolId m_current = ToolId::Select;
};

} // namespace Plotwright::App
