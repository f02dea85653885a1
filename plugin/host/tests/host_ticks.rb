# The host's ticks as a loaded machine may fall: the plug-in takes the studio's messages in its
# link's pump, a repeating timer of a millisecond, and a one-shot timer of no delay that it starts
# while it takes them runs on the host's next tick, which usually comes after the studio's next
# message, and under load may come before it. Here it always comes before: such a timer runs at
# once, so that whatever the plug-in defers to its next tick is done between any two messages.

module HostTicks
  module_function

  def between_messages!
    taking = false
    UI.singleton_class.prepend(Module.new do
      define_method(:start_timer) do |seconds, repeat = false, &block|
        if repeat && seconds.to_f == 0.001
          pump = block
          block = proc do
            taking = true
            pump.call
          ensure
            taking = false
          end
        elsif !repeat && seconds.to_f.zero? && taking && block
          block.call
          return 0
        end
        super(seconds, repeat, &block)
      end
    end)
  end
end
