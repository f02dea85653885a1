# The stand-in host's timers as a process: an error in a timer is recorded and the loop goes on,
# while SIGTERM, Ctrl+C's SIGINT or an exit that arrives in a timer ends the host, as it ends a host
# that is waiting between timers. Each host runs in a process of its own; the test waits for the
# host to say it is in its timer, then for the host's end.

require 'rbconfig'

def check(condition, message)
  return if condition

  warn "FAILED: #{message}"
  exit 1
end

UI_FILE = File.expand_path('../ui.rb', __dir__)

# Starts a host whose first timer prints "in timer" and then runs `body`; answers its pid and
# the pipe of its output.
def host_running(body)
  script = <<~RUBY
    require #{UI_FILE.inspect}
    UI.start_timer(0) do
      $stdout.puts 'in timer'
      $stdout.flush
      #{body}
    end
    UI.run_until(3600) { !UI.timer_errors.empty? }
    $stdout.puts "errors: \#{UI.timer_errors.map(&:message).join(',')}"
  RUBY
  reader, writer = IO.pipe
  pid = Process.spawn({ 'VISTREL_HOST_WINDOW' => '0' }, RbConfig.ruby, '-e', script, out: writer, err: File::NULL)
  writer.close
  check(reader.gets&.chomp == 'in timer', 'the host ran its timer')
  [pid, reader]
end

[['TERM', 'sleep'], ['INT', 'sleep'], ['TERM', 'loop { }']].each do |signal, body|
  pid, reader = host_running(body)
  Process.kill(signal, pid)
  _, status = Process.wait2(pid)
  reader.close
  check(status.signaled? || !status.success?, "SIG#{signal} in a timer (#{body}) ends the host: #{status.inspect}")
end

pid, reader = host_running('exit 3')
_, status = Process.wait2(pid)
reader.close
check(status.exitstatus == 3, "an exit in a timer ends the host with its status: #{status.inspect}")

pid, reader = host_running("raise 'a fault of the timer'")
_, status = Process.wait2(pid)
output = reader.read
reader.close
check(status.success?, "an error in a timer leaves the host running to its end: #{status.inspect}")
check(output.include?('errors: a fault of the timer'), "the error is recorded: #{output.inspect}")
puts 'HostTimer: passed'
