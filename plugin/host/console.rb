# The host's Ruby console. In the CAD host, what the plug-in prints goes to a console window, not
# to the terminal: a host script that runs from a terminal installs this in place of $stdout. What
# the plug-in prints (lines starting "[seconds][MODULE_TAG.") goes to the console's log file; of
# it, only warnings and errors also reach the terminal, with everything else that is printed.
# VISTREL_LOG_TERMINAL_LEVEL of 2 or less (the setting that asks for the full trace) lets every
# line through to the terminal, as does `everything: true` (a test that reads the log and keeps the
# full trace in its own output).
#
#   Sketchup::RubyConsole.install('/path/to/host-console.log')

module Sketchup
  class RubyConsole
    PLUGIN_DETAIL = /\A\[\d+\.\d+\]\[MODULE_TAG\.INFO\] /

    # Replaces $stdout; the log file (created, emptied) may be nil. Returns the console.
    def self.install(log_path, everything: nil)
      console = new($stdout, log_path, everything)
      $stdout = console
      console
    end

    def initialize(terminal, log_path, everything = nil)
      @terminal = terminal
      @log = log_path && File.open(log_path, 'w').tap { |file| file.sync = true }
      level = Integer(ENV.fetch('VISTREL_LOG_TERMINAL_LEVEL', '3'), exception: false).to_i
      @everything = everything.nil? ? level <= 2 : everything
      @hiding = false
    end

    attr_reader :terminal

    # A write of the plug-in's detail stays in the log, and so does the line break written after it.
    def write(*texts)
      text = texts.join
      @log&.write(text)
      @hiding = if text.match?(PLUGIN_DETAIL)
                  true
                else
                  @hiding && text == "\n"
                end
      @terminal.write(text) if @everything || !@hiding
      text.bytesize
    end

    def puts(*objects)
      lines = objects.empty? ? [''] : objects.flatten.map(&:to_s)
      lines.each { |line| write(line.end_with?("\n") ? line : "#{line}\n") }
      nil
    end

    def print(*objects) = write(*objects.map(&:to_s)) && nil
    def <<(object) = write(object.to_s) && self
    def flush = @terminal.flush && self
    def sync = true
    def sync=(_value); end
    def fileno = @terminal.fileno
    def tty? = @terminal.tty?
  end
end
