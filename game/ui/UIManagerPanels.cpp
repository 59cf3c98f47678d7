/*
 * Turns requests for the note, image, map, keypad, piano and keyboard panels into calls on
 * messageWindow. A Show call hands over its focus settings and moves the cancel delegate into the
 * window, then plays the opening sound and pauses the game. The matching Close call passes on
 * whether the focus bars close too, plays the closing sound and lifts the pause. The sound and the
 * pause change do not depend on messageWindow being set.
 */
#include "engine/scene/World.h"
#include "game/fx/AudioManager.h"
#include "game/ui/UIManager.h"

// The requests for the message window's note, picture, map, keypad and piano panels.

namespace vorlane {

namespace {

// Without an audio manager the request is dropped silently, so panels still open and close when
// there is no sound.
void Sound(UISoundType type) {
  if (AudioManager* a = Manager::audioManager()) a->PlayUISound(type);
}

}  // namespace

void UIManager::ShowNote(const std::string& noteText, NoteType noteType,
                         const FocusParameters& focus, OnCancelDelegate cancelDel) {
  if (messageWindow) messageWindow->ShowNote(noteText, noteType, focus, std::move(cancelDel));
  Sound(UISoundType::WindowOpen);
  // The pause set here lasts until a Close call passes false.
  InGamePaused(true);
}

void UIManager::ShowScrollableImage(const std::string& imageName, const FocusParameters& focus,
                                    OnCancelDelegate cancelDel) {
  if (messageWindow) messageWindow->ShowScrollableImage(imageName, focus, std::move(cancelDel));
  Sound(UISoundType::WindowOpen);
  InGamePaused(true);
}

void UIManager::ShowMap(MapType mType, engine::Vec2 starPosition, const FocusParameters& focus,
                        OnCancelDelegate cancelDel) {
  if (messageWindow) messageWindow->ShowMap(mType, starPosition, focus, std::move(cancelDel));
  Sound(UISoundType::WindowOpen);
  InGamePaused(true);
}

void UIManager::CloseNote(bool closeFocusBars) {
  world().log().Infof("$N- CLOSE NOTE ... CLOSE BARS: {}", engine::BoolName(closeFocusBars));
  if (messageWindow) messageWindow->CloseNote(closeFocusBars);
  Sound(UISoundType::WindowClose);
  InGamePaused(false);
}

void UIManager::ShowKeypad(const KeypadSkin& keypadSkin, const FocusParameters& focus,
                           OnCancelDelegate cancelDel) {
  if (messageWindow) messageWindow->ShowKeypad(keypadSkin, focus, std::move(cancelDel));
  Sound(UISoundType::WindowOpen);
  InGamePaused(true);
}

void UIManager::CloseKeypad(bool closeFocusBars) {
  world().log().Infof("$N- CLOSE KEYPAD ... CLOSE BARS: {}", engine::BoolName(closeFocusBars));
  // Keypad and piano share the window's CloseKeys, so a change to it affects both ClosePiano and
  // this method.
  if (messageWindow) messageWindow->CloseKeys(closeFocusBars);
  Sound(UISoundType::WindowClose);
  InGamePaused(false);
}

void UIManager::ShowPiano(const FocusParameters& focus, OnCancelDelegate cancelDel) {
  if (messageWindow) messageWindow->ShowPiano(focus, std::move(cancelDel));
  Sound(UISoundType::WindowOpen);
  InGamePaused(true);
}

void UIManager::ShowKeyBoard(const FocusParameters& focus, OnCancelDelegate cancelDel) {
  if (messageWindow) messageWindow->ShowKeyBoard(focus, std::move(cancelDel));
  Sound(UISoundType::WindowOpen);
  InGamePaused(true);
}

void UIManager::ClosePiano(bool closeFocusBars) {
  if (messageWindow) messageWindow->CloseKeys(closeFocusBars);
  Sound(UISoundType::WindowClose);
  InGamePaused(false);
}

}  // namespace vorlane
