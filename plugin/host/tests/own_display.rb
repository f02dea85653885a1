# An X server of the test's own, managed by openbox as a person's desktop is: the host window's
# tests move the pointer and look at which window is in front, which the suite's shared display
# cannot promise while other tests run on it. DISPLAY points at it until the test ends. The test's
# own limit is watched from its start (test_limit.rb).

require_relative 'test_limit'

module OwnDisplay
  module_function

  # Starts Xvfb on a free display and openbox on it; answers once openbox manages the display.
  def start(width: 1920, height: 1080)
    TestLimit.watch
    TestLimit.report { "the windows shown on #{ENV.fetch('DISPLAY', 'no display')}: #{shown_windows}" }
    reader, writer = IO.pipe
    @server = Process.spawn('Xvfb', '-displayfd', writer.fileno.to_s, '-screen', '0', "#{width}x#{height}x24",
                            '-nolisten', 'tcp', '-noreset', writer.fileno => writer, %i[out err] => File::NULL)
    writer.close
    number = reader.gets&.strip
    reader.close
    raise 'Xvfb did not start' if number.nil? || number.empty?

    ENV['DISPLAY'] = ":#{number}"
    @manager = Process.spawn('openbox', '--sm-disable', '--config-file', '/etc/xdg/openbox/rc.xml',
                             %i[out err] => File::NULL)
    at_exit { stop }
    wait_for_manager
  end

  # Answers once openbox manages the display, as wait-for-window-manager.sh tells (its check window
  # named, then a probe window shown), which says on standard error why it did not; past a probe
  # window never shown the test goes on.
  def wait_for_manager
    script = File.expand_path('../../../scripts/wait-for-window-manager.sh', __dir__)
    system(script, '--manager', @manager.to_s, '--seconds', '60', out: File::NULL)
    status = $?.exitstatus
    return true if [0, 4].include?(status)

    raise "openbox did not take display #{ENV['DISPLAY']} (wait-for-window-manager.sh ended with #{status.inspect})"
  end

  def stop
    [@manager, @server].compact.each do |pid|
      Process.kill('TERM', pid)
      Process.wait(pid)
    rescue SystemCallError
      nil
    end
    @manager = @server = nil
  end

  # The X windows whose name is exactly `name` (or matches the pattern, a regular expression
  # string) and that are viewable (shown on the screen).
  def viewable_windows(name = nil, pattern: "^#{Regexp.escape(name)}$")
    ids = IO.popen(['xdotool', 'search', '--onlyvisible', '--name', pattern], err: File::NULL,
                   &:read).split.map(&:to_i)
    ids.select { |id| viewable?(id) }
  end

  # Every shown window as ID "NAME", the active one marked: what a test that ran out of time saw.
  def shown_windows
    active = active_window
    viewable_windows(pattern: '.').map do |id|
      name = IO.popen(['xdotool', 'getwindowname', id.to_s], err: File::NULL, &:read).strip
      "#{id} #{name.inspect}#{' (active)' if id == active}"
    end.join(', ')
  end

  def viewable?(window) = IO.popen(['xwininfo', '-id', window.to_s], err: File::NULL, &:read).include?('IsViewable')

  # The window that the window manager holds active (in front, with the keyboard).
  def active_window
    IO.popen(%w[xprop -root _NET_ACTIVE_WINDOW], err: File::NULL, &:read)[/window id # (0x\h+)/, 1]&.hex
  end

  # The client windows from the bottom of the stack to its top, as the window manager keeps them.
  def stacking
    text = IO.popen(%w[xprop -root _NET_CLIENT_LIST_STACKING], err: File::NULL, &:read)
    text.scan(/0x\h+/).map(&:hex)
  end

  # A person's click in the middle of the rectangle [x, y, width, height] on the screen. The X
  # server takes the pointer's move and the click in order; xdotool's --sync would wait for a
  # move that never comes when the pointer is already there.
  def click(place)
    x, y, width, height = place
    system('xdotool', 'mousemove', (x + width / 2).to_s, (y + height / 2).to_s, 'click', '1')
  end

  def keys(*names) = system('xdotool', 'key', '--delay', '60', *names)

  # Brings the window to the front with the keyboard, as a person's click on it does, and answers
  # once the window manager holds it active; false after `limit` seconds. The request is made
  # again while it is not: one that the window manager did not act on is lost, and xdotool's
  # own --sync would wait for it for ever.
  def activate(window, limit: 60)
    deadline = Process.clock_gettime(Process::CLOCK_MONOTONIC) + limit
    TestLimit.waiting("window #{window} to be the active one") do
      activate_until(window, deadline)
    end
  end

  def activate_until(window, deadline)
    loop do
      system('xdotool', 'windowactivate', window.to_s, err: File::NULL)
      20.times do
        return true if active_window == window

        sleep 0.05
      end
      return false if Process.clock_gettime(Process::CLOCK_MONOTONIC) > deadline
    end
  end
end
