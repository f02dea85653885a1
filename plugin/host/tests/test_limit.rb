# The test's own limit, a little before ctest's (VISTREL_TEST_LIMIT, in seconds): a test that is
# still waiting then fails with what it waited for (the lines of the test that wait, outermost
# first, and for how long), the windows its display shows and what the parts that registered a
# report say (the host's output), where ctest would end it without a word.

module TestLimit
  MARGIN = 10 # seconds before ctest's limit: room to say so and to end the test's processes

  @waits = []
  @reports = []
  @lock = Mutex.new

  module_function

  # Watches the test from now on, once per process; without VISTREL_TEST_LIMIT (a test run by
  # hand) nothing is watched.
  def watch
    limit = ENV.fetch('VISTREL_TEST_LIMIT', '').to_f
    return if @watcher || limit <= MARGIN

    @watcher = Thread.new do
      sleep(limit - MARGIN)
      $stderr.puts "FAILED: the test's limit (#{format('%g', limit)} s, less #{MARGIN} s to end it) came while #{waits}"
      @reports.each { |report| $stderr.puts(report.call.to_s) rescue nil }
      $stderr.flush
      Thread.main.raise(SystemExit.new(1))
    end
  end

  # A part of the test that has more to say when the limit comes (its block's answer is printed).
  def report(&block) = @reports << block

  # Runs the block as a wait for what it answers; `what` names it beside the test's lines that wait.
  def waiting(what = nil)
    here = caller_locations(1).select { |place| place.path.start_with?(__dir__) && place.path != __FILE__ }
    entry = [Thread.current, now, what, here.reverse]
    @lock.synchronize { @waits << entry }
    yield
  ensure
    @lock.synchronize { @waits.delete_if { |each| each.equal?(entry) } }
  end

  # Each thread's innermost wait, with the test's lines that led to it.
  def waits
    @lock.synchronize do
      return 'nothing was waited for' if @waits.empty?

      @waits.group_by(&:first).values.map do |entries|
        _, at, what, places = entries.last
        lines = places.map { |place| "  #{File.basename(place.path)}:#{place.lineno}: #{line_of(place)}" }
        ["waiting #{format('%.0f', now - at)} s#{what && " for #{what}"} at", *lines]
      end.join("\n")
    end
  end

  def line_of(place) = (File.readlines(place.path)[place.lineno - 1].to_s.strip rescue '')

  def now = Process.clock_gettime(Process::CLOCK_MONOTONIC)
end
