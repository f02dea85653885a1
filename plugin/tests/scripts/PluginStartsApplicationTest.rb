# The plug-in loads into the stand-in host, puts its commands into a toolbar and a menu, starts
# the application (the test's peer), completes the handshake and talks to it through the link.
require_relative 'PluginTestSupport'
include PluginTestSupport

File.delete(ENV['VISTREL_PLUGIN_TEST_REPORT']) if File.exist?(ENV['VISTREL_PLUGIN_TEST_REPORT'])
load_plugin
check(UI.messages.empty?, "no message box at start, got #{UI.messages.inspect}")

# Toolbar and menu: eleven commands, separators after the 4th, 8th and 9th.
layout = toolbar.items.map { |i| i == :separator ? '|' : i.menu_text }
check_equal(['Start Vistrel', 'Live Updates', 'Synchronise Camera', 'Rendered Model', '|', 'Vistrel Objects',
             'Asset Library', 'Material Editor', 'Uploads', '|', 'Settings', '|', 'Feedback', 'About'], layout, 'toolbar')
check(toolbar.visible?, 'toolbar shown')
check_equal(layout, submenu.items.map { |i| i == :separator ? '|' : i.menu_text }, 'menu')
# Each command carries the plug-in's id for it, by which the host's scripts find it in any language.
check_equal(%w[StartVistrelCommand EnableOrDisableLiveUpdatesCommand EnableOrDisableCameraSyncCommand OpenActiveDocument |
               OpenCustomObjectsWindowCommand OpenAssetLibraryBrowserCommand OpenMaterialEditorCommand
               OpenUploadsManagerCommand | OpenGeneralSettingsCommand | OpenFeedbackCommand OpenAboutCommand],
            toolbar.items.map { |i| i == :separator ? '|' : Vistrel::COMMANDS.key(i) }, 'command ids')
check(command('OpenAssetLibraryBrowserCommand').tooltip == "Asset Library\nBrowse and place assets from the Vistrel asset library in SketchUp.",
      "tooltip with the host's name: #{command('OpenAssetLibraryBrowserCommand').tooltip.inspect}")
check(command('StartVistrelCommand').small_icon.end_with?('vistrel_plugin/Resources/start.png'), 'icon path in the plug-in folder')

# The handshake carries the host's name and version.
handshake = UI.run_until(UNTIL_DECIDED) { report_lines.find { |l| l.start_with?('handshake') } }
check_equal('handshake SketchUp|SketchUp 21.0.391', handshake, 'handshake')

# Before the start the switches are greyed; starting renders the active model.
check_equal(1, command('EnableOrDisableLiveUpdatesCommand').state, 'live updates greyed before the start')
command('StartVistrelCommand').invoke
check(UI.run_until(UNTIL_DECIDED) { report_lines.include?('task WindowManagement::openMainView') }, 'openMainView reached the application')
check(report_lines.include?('task ProgressInfo::SetProgress'), 'progress reported')
check_equal(8, command('EnableOrDisableLiveUpdatesCommand').state, 'live updates checked while running')

# The application reports its main view closed: the switches are greyed again.
command('OpenAboutCommand').invoke
check(UI.run_until(UNTIL_DECIDED) { command('EnableOrDisableLiveUpdatesCommand').state == 1 }, 'main view closed stops the instance')

# A task the plug-in does not know is reported on the console and the pump goes on.
require 'stringio'
console = StringIO.new
$stdout = console
command('OpenFeedbackCommand').invoke
reported = UI.run_until(UNTIL_DECIDED) { console.string.include?('Nobody::listensAfterTheBadOne') }
$stdout = STDOUT
check(reported, "unknown task reported: #{console.string.inspect}")
check(console.string.include?('Nobody::listens'), "the report names the task: #{console.string.inspect}")
# A task whose payload does not hold its value is reported, naming it, and the one after it is
# taken as well.
bad = console.string.index('The payload of MaterialsPLUGIN::UpdateSelection cannot be read')
check(bad, "the unreadable payload reported: #{console.string.inspect}")
check(bad && console.string.index('Nobody::listens') < bad &&
      bad < console.string.index('Nobody::listensAfterTheBadOne'), "in their order: #{console.string.inspect}")

# The host quits: the plug-in asks the application to close and delivers it.
quit_and_check_the_application_closed
puts 'PASSED'
