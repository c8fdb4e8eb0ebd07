# The layers of src/, one folder each, lowest first, and the layers each stands on (what those
# stand on comes with them). This table is the one place the layering is written: the build
# links each subsystem's library to the layers it stands on (vb_subsystem in Voxbridge.cmake),
# and CheckLayering.cmake refuses an include that runs up a layer or across to one it does not
# stand on. The platform's own folders are libraries of their own (platform_fs, ...), gathered
# in the interface library `platform`.
set(vb_layers platform faults frame import processing transport toolbox monitor devices assembly scenario app)
set(vb_on_platform)
set(vb_on_faults platform)  # faults injected into the file layer by tests and the scenario runner
set(vb_on_frame platform)
set(vb_on_import frame)
set(vb_on_processing frame import)
set(vb_on_transport frame processing)
set(vb_on_toolbox frame)
set(vb_on_monitor frame)
set(vb_on_devices frame toolbox)
set(vb_on_assembly frame import processing transport toolbox monitor devices)
set(vb_on_scenario assembly faults)
set(vb_on_app scenario assembly)  # the two programs; src/app/CMakeLists.txt says which links what

# The two backends of the control model, folders of the platform that no other folder of it
# includes, and the layers beside the platform that may include each: a subsystem draws its
# windows through the control model and never reaches a backend.
set(vb_backends ui_qt ui_headless)
set(vb_backend_folder_ui_qt platform/ui/qt)
set(vb_backend_users_ui_qt app)  # the desktop program's main()
set(vb_backend_folder_ui_headless platform/ui/headless)
set(vb_backend_users_ui_headless assembly scenario app)  # assembly: the transcript's watcher
