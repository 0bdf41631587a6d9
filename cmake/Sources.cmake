# Every program and library of the tree and the files it is compiled from,
# one entry each. A new .cpp goes into its target's entry here; the
# sources_listed test fails while one is in no entry.

# --- Libraries ----------------------------------------------------------------

# JSON on RapidJSON: the one parse every reader shares.
quenbo_sources(json Libs/json
  Json.cpp)

# The engine core: no SDL, curl, JNI or browser.
quenbo_sources(engine_core Engine
  actions/Action.cpp actions/ActionManager.cpp actions/Scheduler.cpp
  base/Context.cpp base/Geometry.cpp base/Log.cpp base/Random.cpp base/Ref.cpp
  input/Input.cpp
  render/FrameRecord.cpp render/PngDecode.cpp render/Texture.cpp
  scene/Director.cpp scene/Label.cpp scene/Layer.cpp scene/Menu.cpp scene/Node.cpp scene/Scene.cpp
  scene/Sprite.cpp
  services/Audio.cpp services/Background.cpp services/Files.cpp services/Http.cpp
  services/Clipboard.cpp services/Platform.cpp services/Settings.cpp)

# One library per backend; a host links the ones it installs.
quenbo_sources(engine_sdl Engine/backends/sdl
  SdlAudio.cpp SdlDesktopHost.cpp SdlGpu.cpp SdlHost.cpp SdlPaths.cpp SdlRenderer.cpp SdlWindowManager.cpp
  TtfFontMetrics.cpp)
quenbo_sources(engine_curl Engine/backends/curl
  CurlHttp.cpp)
quenbo_sources(engine_null Engine/backends/null
  NullRenderer.cpp)
quenbo_sources(engine_jni Engine/backends/jni
  JniHostBackend.cpp)
quenbo_sources(engine_web Engine/backends/web
  WebHost.cpp WebRenderer.cpp WebServices.cpp WebWorkerJobs.cpp)

# The headless harness for tests, tools and benchmarks.
quenbo_sources(engine_testing Engine/testing
  Harness.cpp LocalHttpServer.cpp TestPictures.cpp)

# The rules on plain values, the codec and the solvers (Classes/Puzzle/).
quenbo_sources(puzzle Classes/Puzzle/core
  ClassicBoard.cpp GoldBoard.cpp Position.cpp)
quenbo_sources(puzzle_record Classes/Puzzle/record
  LevelRecord.cpp)
quenbo_sources(puzzle_solver Classes/Puzzle/solver
  Hint.cpp HintRequest.cpp Solver.cpp)
quenbo_sources(puzzle_code Classes/Puzzle/code
  LevelCode.cpp)
quenbo_sources(puzzle_generator Classes/Puzzle/generator
  Daily.cpp Generator.cpp Grader.cpp Level.cpp Replay.cpp)

# The game, by layer, lowest first (Classes/).
quenbo_sources(game Classes
  Data/BoardData.cpp Data/KeptLevel.cpp Data/LevelComposeData.cpp Data/LevelDataModel.cpp Data/LevelsBoardData.cpp
  Data/LevelsDataModel.cpp Data/MRBoardData.cpp Data/MRDataModel.cpp Data/MRGameData.cpp
  Data/DailyResults.cpp Data/MRLevelData.cpp Data/ProgressTransfer.cpp Data/UserScoreModel.cpp
  Services/AudioManager.cpp Services/GameConfig.cpp Services/GameServices.cpp Services/LevelToRootHelper.cpp
  Services/MRSpaceDirector.cpp Services/NativeHelper.cpp Services/Navigation.cpp
  Services/SaveNotice.cpp Services/SharedData.cpp Services/ShippedAssets.cpp
  Widgets/AletView.cpp Widgets/CenterView.cpp Widgets/CenterViewBoard.cpp
  Widgets/CenterViewTop.cpp Widgets/Footer.cpp Widgets/Header.cpp Widgets/LabelFit.cpp
  Widgets/LevelsMenuHeader.cpp Widgets/MRButton.cpp Widgets/MRButtonToggle.cpp
  Widgets/MRGesture.cpp Widgets/MRItemsMenu.cpp Widgets/MRItemsMenuContainer.cpp
  Widgets/MRLayer.cpp Widgets/MRMenuLayer.cpp Widgets/Page.cpp Widgets/PlainRect.cpp
  Play/Board.cpp Play/LevelCenterView.cpp Play/LevelCenterViewTop.cpp Play/LevelHeader.cpp
  Play/LevelLogic.cpp Play/LevelMode2Logic.cpp Play/LevelMode2Scene.cpp Play/LevelScene.cpp
  Play/MRBoard.cpp Play/MRBoardTile.cpp Play/RulesPage.cpp Play/TrelvoTile.cpp Play/TutorialMode2Page.cpp
  Play/TutorialPage.cpp Play/UndoLogic.cpp
  Menus/LevelsBoard.cpp Menus/LevelsCenterView.cpp Menus/LevelsCenterViewTop.cpp
  Menus/LevelsMode2Page.cpp Menus/LevelsPage.cpp Menus/LevelsTile.cpp
  Menus/DailyPage.cpp Menus/MainMenuCenterView.cpp Menus/MainMenuHeader.cpp Menus/MainMenuPage.cpp
  Menus/ProgressTransferBar.cpp Menus/ReceivedLevel.cpp
  Composer/LevelComposeMode2Page.cpp Composer/LevelComposeMode2PlayPage.cpp
  Composer/LevelComposePage.cpp Composer/LevelComposePlayPage.cpp
  Composer/LevelComposedModeSelect.cpp Composer/LevelsComposedMode2Page.cpp
  Composer/LevelsComposedPage.cpp
  App/GameApplication.cpp App/Screens.cpp)

# levelkit: the generator's, grader's and verifier's commands, on the libraries above.
quenbo_sources(levelkit_core tools/levelkit
  Catalogue.cpp Cli.cpp Import.cpp Level.cpp Output.cpp PlayedPositions.cpp)

# --- Programs -----------------------------------------------------------------

# The one start-up sequence both hosts run.
quenbo_sources(quenbo_startup Platform/common
  GameStartup.cpp)
quenbo_sources(quenbo_desktop Platform/desktop
  main.cpp Script.cpp)
quenbo_sources(quenbo_web Platform/web
  main.cpp)
# The page's worker for the jobs it keeps out of its frames.
quenbo_sources(quenbo_web_worker Platform/web
  JobsWorker.cpp)
quenbo_sources(levelkit tools/levelkit
  main.cpp)

# --- Test suites --------------------------------------------------------------
# Each links the game and the Harness; LINKS are the backends it reaches
# itself, USES the programs it runs.

quenbo_suite(board SOURCES
  BoardGridTest.cpp EffectsTest.cpp GestureTest.cpp RenderStatesTest.cpp TileTest.cpp)
quenbo_suite(composer SOURCES
  EditorTest.cpp ListsTest.cpp PlayPagesTest.cpp ScreenshotsTest.cpp ShownStateTest.cpp TemplatesTest.cpp)
quenbo_suite(data SOURCES
  DailyResultsTest.cpp DataModelTest.cpp KeptLevelTest.cpp LevelComposeDataTest.cpp LevelRecordTest.cpp
  LevelsDataModelTest.cpp ProgressTransferTest.cpp UserScoreModelTest.cpp)
quenbo_suite(e2e LINKS engine_sdl USES quenbo SOURCES
  ComposerFlowTest.cpp DailyFlowTest.cpp GameFlowTest.cpp GridTapTest.cpp HintFlowTest.cpp QuenboBinaryTest.cpp
  StoreFlowTest.cpp)
quenbo_suite(engine LINKS engine_null SOURCES
  ActionTest.cpp AssetTest.cpp BackgroundTest.cpp BaseTest.cpp ContextTest.cpp DirectorTest.cpp
  DrawOnChangeTest.cpp InputTest.cpp NodeTest.cpp)
quenbo_suite(gameservices SOURCES
  AudioManagerTest.cpp MRSpaceDirectorTest.cpp)
quenbo_suite(rules SOURCES
  ClassicRulesTest.cpp GoldRulesTest.cpp RecordsTest.cpp RefusedMoveTest.cpp UndoLogicTest.cpp)
quenbo_suite(screens LINKS engine_sdl
  SPLIT screens_shots "Sizes/Screenshots.*:Frames/LevelsPicture.*" LARGER "*1080x1920*"
  SOURCES
  AnswersTest.cpp DailyScreenTest.cpp FrameChangeTest.cpp HintScreenTest.cpp KeptLevelTest.cpp KeysTest.cpp
  LevelSceneTest.cpp LevelsPageTest.cpp MainMenuTest.cpp PerfectMarkTest.cpp ProgressTransferBarTest.cpp
  ReadableText.cpp ScreenshotsTest.cpp ShownStateTest.cpp StartupTest.cpp TouchSweepTest.cpp TutorialTest.cpp
  TypeAheadTest.cpp)
quenbo_suite(sdl LINKS engine_sdl PkgConfig::SDL2 SOURCES
  FullscreenTest.cpp HostInputTest.cpp PngDecodeTest.cpp RenderProbeTest.cpp SoftwareDrawTest.cpp)
quenbo_suite(services LINKS engine_sdl USES quenbo SOURCES
  AudioTest.cpp FilesTest.cpp HostileStartTest.cpp HttpTest.cpp JsonTest.cpp PlatformTest.cpp
  SettingsTest.cpp)
quenbo_suite(widgets LINKS engine_sdl SOURCES
  AlertTest.cpp ButtonTest.cpp ChromeTest.cpp FrameTest.cpp GridTest.cpp PagerTest.cpp RenderTest.cpp
  ServicesTest.cpp ToggleTest.cpp)

# Suites with rules of their own (tests/<suite>/CMakeLists.txt).
quenbo_sources(test_assets tests/assets
  AssetFiles.cpp AssetsTest.cpp)
quenbo_sources(test_install tests/install
  DamagedTreeTest.cpp)
quenbo_sources(test_jni tests/jni
  JniBridgeTest.cpp)
quenbo_sources(test_levelkit tests/levelkit
  CliTest.cpp DailyTest.cpp GameRulesTest.cpp HintExactTest.cpp HintTest.cpp ImportTest.cpp LevelCodeTest.cpp
  LevelTest.cpp ModelTest.cpp OutputTest.cpp ShippedLevelsTest.cpp SolverTest.cpp)
# levelkit first: it is the longest of them, and ctest starts tests in this
# order, so a late start would leave it running alone at the end.
set(QUENBO_SUITE_FOLDERS levelkit assets include_rules install jni sources)

# --- Benchmarks ---------------------------------------------------------------
# What each links besides Google Benchmark. bench_render and bench_idle compare
# with or drive raw SDL calls, so they need SDL itself; bench_levelkit measures
# levelkit alone, without the engine.

quenbo_bench(bench_daily LINKS levelkit_core)
quenbo_bench(bench_data LINKS game engine_testing)
quenbo_bench(bench_frame LINKS game engine_testing engine_null)
quenbo_bench(bench_hint LINKS game engine_testing levelkit_core)
quenbo_bench(bench_idle LINKS game engine_sdl PkgConfig::SDL2 USES floor_sdl)
quenbo_bench(bench_levelkit LINKS levelkit_core)
quenbo_bench(bench_render LINKS game engine_testing engine_sdl PkgConfig::SDL2)
quenbo_bench(bench_rules LINKS game engine_testing)
# It measures the binary itself.
quenbo_bench(bench_screens LINKS game engine_testing engine_null USES quenbo)
# The binary and the floor program as whole processes in a real window.
quenbo_bench(bench_start USES quenbo floor_sdl)
# The floor the desktop figures are measured against: plain SDL, no engine.
quenbo_sources(floor_sdl bench/floor
  floor_sdl.cpp)

# --- Fuzz targets (the asan preset) -------------------------------------------

quenbo_fuzz(fuzz_catalogue LINKS game engine_testing)
quenbo_fuzz(fuzz_record LINKS game engine_testing)
quenbo_fuzz(fuzz_progress LINKS game engine_testing)
quenbo_fuzz(fuzz_compose LINKS game engine_testing)
quenbo_fuzz(fuzz_settings LINKS game engine_testing)
# levelkit's reading, without the engine, as levelkit runs it.
quenbo_fuzz(fuzz_import LINKS levelkit_core)
# The page's PNG decoder.
quenbo_fuzz(fuzz_png LINKS engine_core)
# The level codes' decoder, as a received link reaches it.
quenbo_fuzz(fuzz_code LINKS puzzle_code)
