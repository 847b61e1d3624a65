#!/usr/bin/env bash
# Plants, one at a time, one-line faults in the game's rules and checks that the tests meant to
# catch each one fail with it (and pass again once it is taken out). A local check of the tests'
# strength, never part of CI: it edits src/ in place and restores each file from a copy.
#
#   tools/plantfaults/plantfaults.sh [-B BUILD_DIR] [-g] [NAME...]   # no NAME: every fault
#   tools/plantfaults/plantfaults.sh -l                              # list the faults
# -g also runs, with the fault planted, every other test of the same program (each in its own
# process, through ctest) and names those that fail too: none means only the named tests catch it.
set -u
cd "$(dirname "$0")/../.."
build=build/dev
list=0
gap=0
while getopts "B:lg" o; do
  case $o in
    B) build=$OPTARG ;;
    l) list=1 ;;
    g) gap=1 ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))

# name # file # sed script (must change exactly one line of the file) # test program # gtest filter
faults=$(cat <<'LIST'
bomb-row-below#src/board/editor_match.cpp#s/for (int y = py - 1; y <= py + 1; ++y) AreaRule/for (int y = py; y <= py + 1; ++y) AreaRule/#test_board#ClearTiming.Bomb*
clear-step-wait#src/board/jewel.cpp#/^gf::Routine Jewel::destroy/,/^}/s/co_await gf::Seconds(0.2);/co_await gf::Seconds(0.1);/#test_board#ClearTiming.PowerUps*
hint-never-shown#src/board/touch.cpp#s/if (Jewel\* j = w.get()) j->SetState(101);/if (Jewel* j = w.get()) j->SetState(100);/#test_board#HintTimer.TheFoundPair*
hint-recheck-after-swap#src/board/touch.cpp#/^void Touch::WaitToBack/,/^}/s/supportTimeRp = 1.5f;/supportTimeRp = 5.f;/#test_board#HintTimer.ARefusedSwap*
no-moves-banner-length#src/board/touch.cpp#s/Despawn(banner, 2.5f)/Despawn(banner, 1.5f)/#test_board#HintTimer.NoMoves*
swap-booster-lock-length#src/board/touch.cpp#/^gf::Routine Touch::SwapNow/,/^}/s/co_await gf::Seconds(1);/co_await gf::Seconds(2);/#test_board#HintTimer.SwapBooster*
win-check-after-swap#src/board/jewel.cpp#/^void Jewel::AfterMove/,/^}/s/type == jewelkind::kStar \&\& WinChecker()/type == jewelkind::kStar \&\& false/#test_board#StarRules.ASwapThatBrings*
type9-against-star#src/board/touch.cpp#s/if (obj1->type == 9 \&\& obj2->type != 99) {/if (obj1->type == 9) {/#test_board#StarRules.ATypeNine*
rebuild-drops-star#src/board/jewel_spawn.cpp#s/s \&\& s->type == 99) starPos = s->PosMap;/s \&\& s->type == 98) starPos = s->PosMap;/#test_board#StarRules.ARebuilt*
strikes-after-emptied-rows#src/board/editor_match.cpp#s/for (int i = 0; i < sy; ++i)/for (int i = 0; i < sy + 2; ++i)/#test_board#StarRules.OnceEveryCell*
strikes-after-emptied-bottom#src/board/editor_match.cpp#s/for (int i = 0; i < sy; ++i)/for (int i = 1; i < sy; ++i)/#test_board#StarRules.OnceEveryCell*
strikes-after-emptied-count#src/board/editor_match.cpp#s/MapLoader::CellNotEmpty <= 0) {/MapLoader::CellNotEmpty < 0) {/#test_board#StarRules.OnceEveryCell*
lock-ice-sound#src/board/cell.cpp#s/u == 4 \&\& checkmap() ? "LockSound"/u == 4 ? "LockSound"/#test_board#MapCells.AnOpenedLock*
back-key-in-lock#src/board/touch.cpp#s/GetKeyDown(gf::Key::Escape) \&\& !isPause/GetKeyDown(gf::Key::Escape) \&\& !EditorMatch::down \&\& !isPause/#test_board#HintTimer.TheBackKey*
map-cr-trim#src/board/map_loader.cpp#s/piece.back() == ' ' || piece.back() == '\\r' ||/piece.back() == ' ' ||/#test_board#MapCells.LineEnds*
time-limit#src/board/map_loader.cpp#s/(L % 10) \* 2.5f/(L % 10) * 2.f/#test_board#LevelValues.*
time-limit-floor#src/board/map_loader.cpp#s/return t < 30.f ? 30.f : t;/return t < 20.f ? 20.f : t;/#test_board#LevelValues.*
coin-reward-base#src/board/map_loader.cpp#s/else if (L < 30) b = 11;/else if (L < 30) b = 12;/#test_board#LevelValues.*
level-number#src/board/map_loader.cpp#s/if (L <= 198) return L - 99;/if (L < 198) return L - 99;/#test_board#LevelValues.*
add-coins-stores#src/progress/data_manager.cpp#/^void DataManager::AddCoins/,/^}/s/gf::PlayerPrefs::SetInt(.*);/;/#test_progress#WalletStore.*
repair-star-merge#src/progress/player_data_serializer.cpp#s/dst.Stars = std::max(dst.Stars, std::clamp(p.Stars, 0, 3));/dst.Stars = std::clamp(p.Stars, 0, 3);/#test_progress#RecordRepair.*
repair-opens-after-won#src/progress/player_data_serializer.cpp#s/if (rebuilt\[i\].Stars > 0) rebuilt\[i + 1\].UnLocked = true;/;/#test_progress#RecordRepair.*
win-panel-sound#src/level/result_panels.cpp#/^void WinUI::OnEnable/,/^}/s/PlaySfx(LevelLinks::Sfx::Pass)/PlaySfx(LevelLinks::Sfx::Fail)/#test_level#PanelSounds.*
lose-panel-music#src/level/result_panels.cpp#/^void LoseUI::OnEnable/,/^}/s/LevelLinks::SetMusicVolume(0);/;/#test_level#PanelSounds.*
win-next-second-click#src/level/result_panels.cpp#/^void WinUI::ClickedNextBtn/,/^}/{/MusicBack/{n;s/  Click();/  ;/}}#test_level#PanelSounds.*
pause-music#src/level/result_panels.cpp#s/LevelLinks::PlayMusic(LevelLinks::Track::Pause);/LevelLinks::PlayMusic(LevelLinks::Track::Play);/#test_level#PanelSounds.*
resume-music#src/level/result_panels.cpp#s/LevelLinks::PlayMusic(LevelLinks::Track::Play);/;/#test_level#PanelSounds.*
score-bar-pace#src/level/menu.cpp#s/due += 0.02;/due += 0.01;/#test_level#TopPanel.ScoreBarFills*
fit-table-row#src/level/fix_screensize.cpp#s/case 211: f.halfHeight = 7.3f;/case 211: f.halfHeight = 7.44f;/#test_level#TopPanel.FitTable*
LIST
)

if [ "$list" = 1 ]; then
  echo "$faults" | cut -d'#' -f1,2,5 | column -t -s'#'
  exit 0
fi

want=" $* "
failed=0
while IFS='#' read -r name file script program filter; do
  [ -z "$name" ] && continue
  if [ $# -gt 0 ] && [[ "$want" != *" $name "* ]]; then continue; fi
  if ! git diff --quiet -- "$file"; then
    echo "SKIP $name: $file has uncommitted changes"; failed=1; continue
  fi
  keep=$(mktemp)
  cp "$file" "$keep"
  sed -i "$script" "$file"
  changed=$(diff "$keep" "$file" | grep -c '^>')
  if [ "$changed" != 1 ]; then
    cp "$keep" "$file"; rm -f "$keep"
    echo "STALE $name: the sed script changed $changed lines of $file (the code moved on?)"; failed=1; continue
  fi
  result="CAUGHT"
  if ! cmake --build "$build" -j5 --target "$program" >/tmp/plantfaults-build.$$ 2>&1; then
    result="NO-BUILD"
  elif SDL_AUDIODRIVER=dummy "$build/tests/$program" --gtest_filter="$filter" >/tmp/plantfaults-run.$$ 2>&1; then
    result="MISSED"
  fi
  others=""
  if [ "$gap" = 1 ] && [ "$result" != NO-BUILD ]; then
    suites=$("$build/tests/$program" --gtest_list_tests | grep -v '^ ' | sed 's/\.$//' | sort -u | paste -sd'|')
    own=$(printf '%s' "$filter" | sed 's/\./\\./g; s/\*/.*/g')
    run=(ctest --test-dir "$build" -j5 -R "^($suites)\\." -E "^($own)\$")
    command -v xvfb-run >/dev/null && run=(xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}")
    SDL_AUDIODRIVER=dummy "${run[@]}" >/tmp/plantfaults-gap.$$ 2>&1
    others=$(grep -E '^[[:space:]]*[0-9]+ - ' /tmp/plantfaults-gap.$$ | sed 's/^[[:space:]]*[0-9]* - //; s/ (.*//' | paste -sd' ')
    others=" others failing: ${others:-none}"
  fi
  cp "$keep" "$file"; rm -f "$keep"
  echo "$result $name ($file, $filter)$others"
  [ "$result" = CAUGHT ] || failed=1
done <<< "$faults"
rm -f /tmp/plantfaults-build.$$ /tmp/plantfaults-run.$$ /tmp/plantfaults-gap.$$
exit $failed
