/*
 * Turns the bytes of the line into the state of a chain of boards. The Feed overloads end in the
 * one for raw bytes, which joins them to what an earlier feed left over, decodes the finished part
 * and hands the messages to Apply in order. That order matters: a Select sets the range of boards
 * that later Colour, Fade and Blink messages change.
 */
#include "board/board_chain.h"

BoardChain::BoardChain(bool keepRom)
    : boards(static_cast<std::size_t>(FIRMWARE_LAST_BOARD_ID)), keepsRom(keepRom)
{
}

void BoardChain::Feed(const unsigned char* bytes, std::size_t size)
{
    pending.insert(pending.end(), bytes, bytes + size);
    // The last message begun may go on in the next feed: it waits.
    std::size_t complete = pending.size();
    // Searches backwards for the last command byte, as only its message can still be open. With 3
    // data bytes due and 2 received, 3 bytes are there and 4 needed, so complete stops at the
    // command byte. If there is no command byte, everything is decoded.
    for (std::size_t at = pending.size(); at-- > 0;) {
        // 0xF1, the lowest command byte, and above start messages.
        if (pending[at] < COMMAND_COLOUR)
            continue;
        const int dataBytes = BoardMessageDataBytes(pending[at]);
        if (dataBytes > 0 && pending.size() - at < static_cast<std::size_t>(dataBytes) + 1)
            complete = at;
        break;
    }
    for (const BoardMessage& message : DecodeBoardLine(pending.data(), complete))
        Apply(message);
    // Removed only after the loop: an applied callback that called Feed would decode the same
    // bytes again.
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(complete));
}

void BoardChain::Feed(const BoardBytes& bytes)
{
    Feed(bytes.data(), bytes.size());
}

void BoardChain::Feed(const BoardWrites& writes)
{
    for (const BoardBytes& write : writes)
        Feed(write);
}

void BoardChain::Reset()
{
    if (FIRMWARE_RESET_DROPS_PARTIAL_MESSAGE && !pending.empty()) {
        // Goes straight to the dropped list, without a call of applied.
        BoardMessage cut;
        cut.bytes = pending;
        dropped.push_back(cut);
        pending.clear();
    }
    selection = FIRMWARE_SELECTION_AT_RESET;
    for (BoardState& board : boards)
        FirmwareReset(board);
}

const BoardState* BoardChain::Board(long id) const
{
    // IDs count from 1: ID 1 is index 0, ID 16384 is index 16383.
    if (id < 1 || id > FIRMWARE_LAST_BOARD_ID)
        return nullptr;
    return &boards[static_cast<std::size_t>(id - 1)];
}

template <typename Change> void BoardChain::ForSelected(Change change)
{
    // The index is not checked here, so a selection must stay within 1 to FIRMWARE_LAST_BOARD_ID.
    // The empty range, 1 to 0, changes no board.
    for (long id = selection.first; id <= selection.last; ++id)
        change(boards[static_cast<std::size_t>(id - 1)]);
}

template <typename Change> void BoardChain::ForEvery(Change change)
{
    for (BoardState& board : boards)
        change(board);
}

void BoardChain::Apply(const BoardMessage& message)
{
    const int value = message.value;
    switch (message.kind) {
    case BoardMessageKind::Select:
        selection = FirmwareSelection(message.boards);
        break;
    case BoardMessageKind::Colour:
        ForSelected([value](BoardState& board) { board.colour = value; });
        break;
    case BoardMessageKind::Fade:
        ForSelected([value](BoardState& board) { board.fade = value; });
        break;
    case BoardMessageKind::Blink:
        ForSelected([value](BoardState& board) { board.blink = value; });
        break;
    case BoardMessageKind::Store: {
        if (!keepsRom)
            break;
        const int number = message.sceneNumber;
        auto store = [value, number](BoardState& board) { FirmwareStore(board, value, number); };
        if (FIRMWARE_STORE_ON_EVERY_BOARD)
            ForEvery(store);
        else
            ForSelected(store);
        break;
    }
    case BoardMessageKind::Erase:
        if (!keepsRom)
            break;
        if (FIRMWARE_ERASE_ON_EVERY_BOARD)
            ForEvery(FirmwareErase);
        else
            ForSelected(FirmwareErase);
        break;
    case BoardMessageKind::LineSpeed:
        lineSpeedCode = value;
        break;
    case BoardMessageKind::KeepAlive:
        break;
    case BoardMessageKind::Stray:
        dropped.push_back(message);
        break;
    }
    // Reached for every kind, including a stray message and a Store or Erase skipped without
    // keepsRom.
    if (applied)
        applied(message);
}
