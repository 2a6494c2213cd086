/*
 * Server-list events feed the ServerList and mouse releases select its rows. Each Update places
 * the highlight, sets JoinGame's state and rebuilds the table of cells. The table is a flat vector
 * of Cells compared with the one last shown, so TextObjs are made again only when some text,
 * colour or position changed. Joining queues a game-view event and then a connect request for the
 * selected entry.
 */
#include "Screens/JoinMenuScreen.h"

#include <memory>

#include "events/EventManager.h"
#include "events/GameFlowEvents.h"
#include "events/InputEvents.h"
#include "events/NetworkEvents.h"
#include "events/ViewEvents.h"

namespace GameLogicView {

namespace {

// Column order matches the ServerList column indices 0 to 3 that MakeTable passes to ColumnX.
constexpr const char* kHeaders[4] = {"NAME", "MODE", "LEVEL", "PLAYERS"};
// Cells stand a little right of their column; the player count further in.
constexpr float kCellIndent = 0.005f;
constexpr float kPlayersIndent = 0.04f;
constexpr unsigned kTableFormat = 260;  // no clipping, centred on the line
constexpr float kShadowOffset = 0.002f;
constexpr int kTableFont = 0;
// Where the highlight waits while there is nothing to highlight.
constexpr float kHiddenY = -1.6f;

// Floats are compared exactly; unchanged inputs reproduce the same values frame after frame.
bool SameCells(const std::vector<JoinMenuScreen::Cell>& a,
               const std::vector<JoinMenuScreen::Cell>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].text != b[i].text || a[i].colour != b[i].colour || a[i].x != b[i].x ||
            a[i].y != b[i].y) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Without ServerBG the list keeps whatever area it had.
JoinMenuScreen::JoinMenuScreen() : MenuScreen(kIniPath, false, Order::ButtonsFirst) {
    if (const std::shared_ptr<Button> area = buttons.FindButton("ServerBG")) {
        list.SetArea(area->GetX(), area->GetY(), area->GetExtX(), area->GetExtY());
    }
    EventSystem::BindHandler(listeners, Networking::EventUpdateServerList::StaticType(), *this,
                             &JoinMenuScreen::OnUpdateServerList);
    EventSystem::BindHandler(listeners, EventTypes::EventJoinSelectedGame::StaticType(), *this,
                             &JoinMenuScreen::OnJoinSelectedGame);
    // Runs before the first table, so JoinGame is made static at once if the list is empty.
    PlaceListButtons();
    ShowTable(MakeTable());
}

JoinMenuScreen::~JoinMenuScreen() = default;

bool JoinMenuScreen::OnUpdateServerList(const EventSystem::IEvent& event) {
    // An unreadable record is ignored, but the event is still reported as handled.
    if (const auto* record = event.GetDataAs<Networking::EventUpdateServerListData>()) {
        list.Update(*record);
    }
    return true;
}

bool JoinMenuScreen::OnJoinSelectedGame(const EventSystem::IEvent&) {
    const ServerListEntry* entry = list.Selected();
    // With no selected row nothing is queued.
    if (entry == nullptr) return true;
    // The game-view event is queued ahead of the connection request.
    EventSystem::SafeQueueEventPtr(
        std::make_shared<EventTypes::EventUpdateInitializeGameView>(uint8_t{0}));
    EventSystem::SafeQueueEventPtr(
        std::make_shared<Networking::EventConnectToServer>(entry->word, entry->address));
    return true;
}

bool JoinMenuScreen::OnEvent(const EventSystem::IEvent& event) {
    if (event.GetId() == Input::EventIsReleased::StaticType().id) {
        const auto* data = event.GetDataAs<Input::EventIsReleasedData>();
        // Every release except RIGHTCLICK goes to the list first. The cursor's x is turned into
        // layout coordinates of the list's anchor, and y is passed as it is.
        if (data != nullptr && data->action != "RIGHTCLICK") {
            const Geometry::Vector2 cursor = ButtonMan::CursorPosition();
            const float x = ScreenLayout::Current().ToLayoutX(cursor.x, ListAnchor());
            // A click the list takes never reaches the buttons.
            if (list.Click(x, cursor.y)) return true;
        }
    }
    return MenuScreen::OnEvent(event);
}

Anchor JoinMenuScreen::ListAnchor() const {
    const std::shared_ptr<Button> area = buttons.FindButton("ServerBG");
    // Centre is the fallback when ServerBG is missing.
    return area ? area->GetAnchor() : Anchor::Centre;
}

void JoinMenuScreen::Update(uint32_t elapsedMs, bool isTop) {
    PlaceListButtons();
    MenuScreen::Update(elapsedMs, isTop);
    // The table is built every frame; ShowTable drops it when it is unchanged.
    ShowTable(MakeTable());
}

void JoinMenuScreen::PlaceListButtons() {
    const std::shared_ptr<Button> area = buttons.FindButton("ServerBG");
    const std::shared_ptr<Button> highlight = buttons.FindButton("ServerSelect");
    const bool empty = list.Entries().empty();
    // JoinGame is static exactly while the list is empty, and this holds even without ServerBG or
    // ServerSelect.
    if (const std::shared_ptr<Button> join = buttons.FindButton("JoinGame")) join->SetStatic(empty);
    if (!area || !highlight) return;
    if (empty) {
        // With no rows the highlight is parked at y = -1.6 with the whole area's size.
        highlight->SetPosition(0.0f, kHiddenY);
        highlight->SetSize(2.0f * area->GetExtX(), 2.0f * area->GetExtY());
        return;
    }
    // Extents are half sizes: an ExtX of 0.3 gives a highlight 0.6 wide and one kRowHeight tall,
    // centred on the selected row's band.
    highlight->SetSize(2.0f * area->GetExtX(), ServerList::kRowHeight);
    highlight->SetPosition(area->GetX(), list.BandCentre(list.GetSelected()));
    // Just in front of the list's background.
    highlight->SetDepth(area->GetZ() - 0.001f);
}

std::vector<JoinMenuScreen::Cell> JoinMenuScreen::MakeTable() const {
    std::vector<Cell> cells;
    // The four header cells come first, all at HeaderY.
    for (std::size_t column = 0; column < 4; ++column) {
        cells.push_back(
            {kHeaders[column], kHeaderColour, list.ColumnX(column) + kCellIndent, list.HeaderY()});
    }
    const std::vector<ServerListEntry>& entries = list.Entries();
    for (std::size_t row = 0; row < entries.size(); ++row) {
        const ServerListEntry& entry = entries[row];
        // Selection overrides the stripes: with row 1 selected, row 0 takes the even colour, row 1
        // red, row 2 the even colour again.
        const std::array<float, 4>& colour = row == list.GetSelected() ? kSelectedColour
                                             : row % 2 == 0            ? kEvenRowColour
                                                                       : kOddRowColour;
        const float y = list.RowTextY(row);
        // Each row adds four cells, so three entries give 4 + 12 = 16 cells.
        cells.push_back({entry.name, colour, list.ColumnX(0) + kCellIndent, y});
        cells.push_back(
            {ServerList::ModeText(entry.mode), colour, list.ColumnX(1) + kCellIndent, y});
        cells.push_back(
            {ServerList::LevelText(entry.level), colour, list.ColumnX(2) + kCellIndent, y});
        cells.push_back(
            {ServerList::PlayersText(entry.players), colour, list.ColumnX(3) + kPlayersIndent, y});
    }
    return cells;
}

// The texts are made again only when the table changed.
void JoinMenuScreen::ShowTable(std::vector<Cell> cells) {
    // The first call always builds because texts starts empty. After that, an equal table keeps
    // the existing texts.
    if (!texts.empty() && SameCells(cells, table)) return;
    table = std::move(cells);
    texts.clear();
    const float scale = Button::CaptionScale();
    const ScreenLayout layout = ScreenLayout::Current();
    const Anchor anchor = ListAnchor();
    for (const Cell& cell : table) {
        auto text = std::make_shared<TextObj>();
        text->SetFormat(kTableFormat);
        text->SetFontId(kTableFont);
        text->SetScale({scale, scale});
        text->SetColour({cell.colour[0], cell.colour[1], cell.colour[2], cell.colour[3]});
        text->SetShadowColour({1.0f, 1.0f, 1.0f, 1.0f});
        text->SetShadowOffset({kShadowOffset, kShadowOffset});
        // Cells hold layout coordinates; they become window positions only here, when the table is
        // rebuilt.
        text->SetPosition(layout.ToWindow({cell.x, cell.y}, anchor));
        text->SetText(cell.text);
        text->Build();
        texts.push_back(std::move(text));
    }
}

}  // namespace GameLogicView
