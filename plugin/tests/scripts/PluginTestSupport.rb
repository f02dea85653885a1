# What the plug-in's script tests share: the stand-in host, the extension registered with the
# plug-in folder of the source tree, and small checks that end the script with a failure.

require_relative ENV.fetch('VISTREL_HOST_DIR') + '/sketchup'

module PluginTestSupport
  # How long a script waits for what the application brings (its report's lines, the plug-in's
  # answers to its tasks): longer than a test may run, so that a wait ends with what it waits for
  # and a hang with the test's own time limit; the machine's load decides how long that takes.
  UNTIL_DECIDED = 3600

  module_function

  def check(condition, message)
    return if condition

    warn "FAILED: #{message}"
    exit 1
  end

  def check_equal(expected, actual, what)
    check(expected == actual, "#{what}: expected #{expected.inspect}, got #{actual.inspect}")
  end

  def load_plugin
    Sketchup.register_extension('Vistrel For SketchUp', File.join(ENV.fetch('VISTREL_PLUGIN_DATA_DIR'), 'vistrel_loader.rb'))
    $LOAD_PATH.unshift(ENV.fetch('VISTREL_PLUGIN_BINARY_DIR'))
    require File.join(ENV.fetch('VISTREL_PLUGIN_DATA_DIR'), 'vistrel_loader.rb')
  end

  # Loads the plug-in with a fresh report, opens a model of that title and renders it: the
  # application end is started and has opened its render window. Answers the model.
  def render_new_model(title)
    File.delete(ENV['VISTREL_PLUGIN_TEST_REPORT']) if File.exist?(ENV['VISTREL_PLUGIN_TEST_REPORT'])
    load_plugin
    model = Sketchup.new_model(title, '')
    check(UI.run_until(UNTIL_DECIDED) { report_lines.any? { |l| l.start_with?('handshake') } }, 'handshake')
    command('StartVistrelCommand').invoke
    check(UI.run_until(UNTIL_DECIDED) { report_lines.include?('task WindowManagement::openMainView') }, 'render window opened')
    model
  end

  # The host quits: the plug-in asks the application to close, delivers the close and sends
  # nothing after it (the application ends once it has the close); the timers ran cleanly.
  def quit_and_check_the_application_closed
    Sketchup.quit
    check(UI.run_until(UNTIL_DECIDED) { report_lines.include?('closed') }, "application closed: #{report_lines.inspect}")
    after = report_lines.drop_while { |l| l != 'task WindowManagement::close' }.drop(1).grep(/\Atask /)
    check(after.empty?, "nothing sent after the close: #{after.inspect}")
    check(UI.timer_errors.empty?, "timers ran cleanly: #{UI.timer_errors.inspect}")
  end

  def toolbar = UI.toolbars.find { |t| t.name == 'Vistrel' }
  def submenu = UI.menu('Extensions').items.find { |i| i.is_a?(UI::Menu) && i.title == 'Vistrel' }
  # The plug-in's command by its id, which stays the same in every language.
  def command(id) = Vistrel::COMMANDS.fetch(id)
  def report_lines = File.exist?(ENV['VISTREL_PLUGIN_TEST_REPORT'].to_s) ? File.readlines(ENV['VISTREL_PLUGIN_TEST_REPORT'], chomp: true) : []
end
