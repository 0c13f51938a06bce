// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "app/tools/edittool.h"

#include <memory>
#include <vector>

namespace Plotwright::App {

/** Select: a click selects the room under it, for the side panel. */
class SelectTool final : public EditTool
{
public:
    [[nodiscard]] ToolId id() const noexcept override { return ToolId::Select; }
    [[nodiscard]] QString name() const override { return QStringLiteral("&Select"); }
    [[nodiscard]] QString objectName() const override { return QStringLiteral("ToolSelect"); }
    [[nodiscard]] Qt::Key shortcutKey() const noexcept override { return Qt::Key_S; }
    [[nodiscard]] QString tip() const override;
    [[nodiscard]] std::unique_ptr<ToolDrag> press(ToolContext &context, Generator::Cell cell) override;
};

/** Door: a click on a wall between two floor squares adds a door; a door or the entrance is dragged to move it. */
class DoorTool final : public EditTool
{
public:
    [[nodiscard]] ToolId id() const noexcept override { return ToolId::Door; }
    [[nodiscard]] QString name() const override { return QStringLiteral("&Door"); }
    [[nodiscard]] QString objectName() const override { return QStringLiteral("ToolDoor"); }
    [[nodiscard]] Qt::Key shortcutKey() const noexcept override { return Qt::Key_D; }
    [[nodiscard]] QString tip() const override;
    [[nodiscard]] std::unique_ptr<ToolDrag> press(ToolContext &context, Generator::Cell cell) override;
    void click(ToolContext &context, Generator::Cell cell) override;
    [[nodiscard]] std::optional<std::string> whyNot(const ToolContext &context, Generator::Cell cell) const override;
};

/** Wall: a stroke over floor paints interior wall; one that starts on interior wall erases it to floor. */
class WallTool final : public EditTool
{
public:
    [[nodiscard]] ToolId id() const noexcept override { return ToolId::Wall; }
    [[nodiscard]] QString name() const override { return QStringLiteral("&Wall"); }
    [[nodiscard]] QString objectName() const override { return QStringLiteral("ToolWall"); }
    [[nodiscard]] Qt::Key shortcutKey() const noexcept override { return Qt::Key_W; }
    [[nodiscard]] QString tip() const override;
    [[nodiscard]] std::unique_ptr<ToolDrag> press(ToolContext &context, Generator::Cell cell) override;
    [[nodiscard]] std::optional<std::string> whyNot(const ToolContext &context, Generator::Cell cell) const override;
};

/** Furniture: a click on free floor adds the piece chosen; a piece is dragged to move it. */
class FurnitureTool final : public EditTool
{
public:
    [[nodiscard]] ToolId id() const noexcept override { return ToolId::Furniture; }
    [[nodiscard]] QString name() const override { return QStringLiteral("&Furniture"); }
    [[nodiscard]] QString objectName() const override { return QStringLiteral("ToolFurniture"); }
    [[nodiscard]] Qt::Key shortcutKey() const noexcept override { return Qt::Key_F; }
    [[nodiscard]] QString tip() const override;
    [[nodiscard]] bool needsFurnishing() const noexcept override { return true; }
    [[nodiscard]] std::unique_ptr<ToolDrag> press(ToolContext &context, Generator::Cell cell) override;
    void click(ToolContext &context, Generator::Cell cell) override;
    [[nodiscard]] std::optional<std::string> whyNot(const ToolContext &context, Generator::Cell cell) const override;
};

/** Window: a click on a straight outer wall beside a room adds a window; a click on one selects it. */
class WindowTool final : public EditTool
{
public:
    [[nodiscard]] ToolId id() const noexcept override { return ToolId::Window; }
    [[nodiscard]] QString name() const override { return QStringLiteral("Wi&ndow"); }
    [[nodiscard]] QString objectName() const override { return QStringLiteral("ToolWindow"); }
    [[nodiscard]] Qt::Key shortcutKey() const noexcept override { return Qt::Key_N; }
    [[nodiscard]] QString tip() const override;
    [[nodiscard]] bool needsFurnishing() const noexcept override { return true; }
    [[nodiscard]] std::unique_ptr<ToolDrag> press(ToolContext &context, Generator::Cell cell) override;
    void click(ToolContext &context, Generator::Cell cell) override;
    [[nodiscard]] std::optional<std::string> whyNot(const ToolContext &context, Generator::Cell cell) const override;
};

/** Every tool, in the order the Tools menu and the tool bar offer them. */
[[nodiscard]] std::vector<std::unique_ptr<EditTool>> makeTools();

} // namespace Plotwright::App
