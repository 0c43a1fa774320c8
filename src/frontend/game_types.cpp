/*
 * Fills the type registry at start-up and fixes the frame order of the few behaviours that depend
 * on it. One function passes the same registry through the register functions of the engine and
 * then of the game, each of which adds its own part. Two of the calls take no registry, because
 * pictures and sounds go to the interface painter and the synthesiser instead. Execution order is
 * set last, by class, with lower numbers running earlier in the frame.
 */
#include "frontend/game_types.h"

#include "frontend/event_helpers.h"
#include "frontend/game_sounds.h"
#include "frontend/haptics_option.h"
#include "frontend/main_menu.h"
#include "frontend/music_piece.h"
#include "frontend/music_player.h"
#include "frontend/scene_flow.h"
#include "frontend/sound_effect_so.h"
#include "frontend/text_event_invoker.h"
#include "frontend/transform_animation.h"
#include "frontend/trigger_event.h"
#include "frontend/ui_followers.h"

#include "creatures/chase_player.h"
#include "creatures/chick_ai.h"
#include "creatures/chick_ui.h"
#include "creatures/enemy_ai_tutorial.h"
#include "creatures/move_to_finish.h"
#include "creatures/spike_controller.h"
#include "data/data_types.h"
#include "events/event_types.h"
#include "frontend/cam_pos_change.h"
#include "frontend/camera_framing.h"
#include "frontend/cover_fade.h"
#include "frontend/follow_player.h"
#include "frontend/game_icons.h"
#include "frontend/match_width.h"
#include "frontend/model_poser.h"
#include "frontend/pause_menu.h"
#include "frontend/play_hud.h"
#include "frontend/season_look.h"
#include "frontend/season_panels.h"
#include "frontend/tutorial_controller.h"
#include "frontend/view_helpers.h"
#include "level/coop_marker.h"
#include "level/crates.h"
#include "level/game_manager.h"
#include "level/game_timer.h"
#include "level/level_generator.h"
#include "level/spawn_objects.h"
#include "metagame/farm.h"
#include "metagame/upgrade.h"
#include "pickups/coins.h"
#include "pickups/item.h"
#include "pickups/item_handle.h"
#include "pickups/speed_bost.h"
#include "platform/animation/animation_types.h"
#include "platform/audio/audio_types.h"
#include "platform/content/asset_database.h"
#include "platform/core/runtime.h"
#include "platform/navigation/navigation_types.h"
#include "platform/physics/physics_types.h"
#include "platform/reflect/type_registry.h"
#include "platform/render/render_types.h"
#include "platform/ui/ui_types.h"
#include "player/player_controller.h"
#include "player/player_effects.h"
#include "player/simple_flash.h"
#include "services/service_types.h"

// To add a game type, include its header above and call its register function in the game group,
// after the engine types. Game classes build on those: FollowPlayer, for one, is registered with
// bb::Behaviour as its base.
void RegisterAllTypes(bb::TypeRegistry& r) {
    // Engine.
    bb::RegisterCoreTypes(r);
    bb::RegisterContentTypes(r);
    bb::RegisterPhysicsTypes(r);
    bb::RegisterNavigationTypes(r);
    bb::RegisterUiTypes(r);
    bb::RegisterAnimationTypes(r);
    bb::RegisterAudioTypes(r);
    bb::RegisterRenderTypes(r);
    // Game.
    RegisterServiceTypes(r);
    RegisterEventTypes(r);
    RegisterDataTypes(r);
    RegisterGameManager(r);
    RegisterGameTimer(r);
    RegisterLevelGenerator(r);
    RegisterCoopMarker(r);
    RegisterPlayerController(r);
    RegisterPlayerEffects(r);
    RegisterSimpleFlash(r);
    RegisterItem(r);
    RegisterItemHandle(r);
    RegisterSpeedBost(r);
    RegisterCoins(r);
    RegisterCrates(r);
    RegisterSpawnObjects(r);
    // Binds each field and operation to a name given as a string, so renaming a member in C++
    // leaves its registered name as it was. Change the two together only if nothing still looks up
    // the old name, odd spellings such as "lookAtTraget" included.
    RegisterFollowPlayer(r);
    RegisterPlayHud(r);
    RegisterPauseMenu(r);
    RegisterCoverFade(r);
    RegisterGameIcons();
    RegisterCameraFraming(r);
    RegisterCamPosChange(r);
    RegisterMatchWidth(r);
    RegisterViewHelpers(r);
    RegisterTriggerEvent(r);
    RegisterSceneFlow(r);
    RegisterMainMenu(r);
    RegisterSeasonPanels(r);
    RegisterHapticsOption(r);
    RegisterTextEventInvoker(r);
    RegisterEventHelpers(r);
    RegisterTransformAnimations(r);
    RegisterUiFollowers(r);
    RegisterSoundEffectSO(r);
    RegisterMusicPiece(r);
    RegisterMusicPlayer(r);
    // Adds synthesiser recipes by name and skips a name that was already known when the call
    // began, so an earlier recipe keeps its place. A sound with takes yields one name per take:
    // "tick" has two, giving "tick" and "tick2".
    RegisterGameSounds();
    RegisterModelPoser(r);
    RegisterChickAI(r);
    RegisterSpikeController(r);
    RegisterEnemyAiTutorial(r);
    RegisterChasePlayer(r);
    RegisterMoveToFinish(r);
    RegisterChickUI(r);
    RegisterUpgradeShop(r);
    RegisterFarm(r);
    RegisterTutorialController(r);
    RegisterSeasonLook(r);

    // Level construction lays the level out before anything else takes its first frame; the
    // level controller then takes the counts as its targets.
    bb::Runtime::SetExecutionOrder<LevelGenerator>(-100);
    // Shares -100 with LevelGenerator, so the numbers put both ahead of MoveToFinish at -1 but do
    // not rank the two against each other.
    bb::Runtime::SetExecutionOrder<UIManager>(-100);
    // A won hen's walk home switches its decision step off before that step runs in the frame.
    bb::Runtime::SetExecutionOrder<MoveToFinish>(-1);
}
