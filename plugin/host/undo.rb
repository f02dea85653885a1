# The model's undo history, as the host keeps it: every change of the model (an entity added,
# erased or changed, a material, layer, scene, attribute or setting changed) hands in the step
# that takes it back. The changes of one operation (start_operation .. commit_operation) are one
# undo step; a change made outside any operation is a step of its own. Undoing a step runs its
# inverses through the model's own setters, newest first, so every observer sees the undo as the
# edits it is, and those edits, recorded on the way, become the step that redo runs.
# What a plug-in keeps in the model's own attribute dictionaries (its records of the document,
# such as a renderer's views and settings), stored while nothing has been done or undone, is part
# of the document as the person finds it: Undo has nothing of the person's to take back. Records
# it adds then that the document did not hold (its first settings for a model it has not seen)
# leave an unchanged document unchanged, so that closing it asks nothing; a record changed or
# deleted is a change to offer for saving. Once there is a step, every store is a step of its own.

module Sketchup
  class UndoHistory
    LIMIT = 100 # steps kept, as the host keeps them

    # `records_only`: every change of the step is to the model's own attribute dictionaries;
    # `adds_only`: each of them adds a record; `from`: the model's version before the step.
    Step = Struct.new(:name, :inverses, :records_only, :adds_only, :from)

    def initialize
      @done = []
      @undone = []
      @open = nil
      @replay = nil
      @version = 0
      @saved_version = 0
    end

    # Whether the model changed since it was opened or saved (an undo back to that state counts
    # as a change, as in the host).
    def modified? = @version != @saved_version
    def mark_saved = (@saved_version = @version)

    # Whether an undo or redo (or an aborted operation's rollback) is running its inverses now.
    def replaying? = !@replay.nil?
    def can_undo? = !@done.empty?
    def can_redo? = !@undone.empty?
    def undo_name = @done.last&.name
    def redo_name = @undone.last&.name

    # `record`: the change is to one of the model's own attribute dictionaries; `added`: it adds a
    # record the dictionary did not hold.
    def record(inverse, record: false, added: false)
      @version += 1
      if @replay
        @replay.inverses << inverse
      elsif @open
        @open.inverses << inverse
        @open.records_only &&= record
        @open.adds_only &&= record && added
      else
        push(Step.new(nil, [inverse], record, record && added, @version - 1))
      end
    end

    def open(name) = (@open = Step.new(name, [], true, true, @version))

    # A transparent operation joins the step before it, as the host's do.
    def commit(transparent = false)
      step = @open or return
      @open = nil
      return if step.inverses.empty?

      if transparent && (last = @done.last)
        last.inverses.concat(step.inverses)
        @undone.clear
      else
        push(step)
      end
    end

    # An aborted operation takes back what it changed; nothing of it stays to be undone.
    def abort
      step = @open or return
      @open = nil
      run(step, Step.new(nil, []))
    end

    # Takes back the newest step; answers false when there is none.
    def undo
      step = @done.pop or return false
      @undone << run(step, Step.new(step.name, []))
      true
    end

    def redo
      step = @undone.pop or return false
      @done << run(step, Step.new(step.name, []))
      true
    end

    def clear
      @done.clear
      @undone.clear
      @open = nil
      mark_saved
    end

    private

    def push(step)
      if step.records_only && @done.empty? && @undone.empty?
        @saved_version = @version if step.adds_only && @saved_version == step.from
        return
      end

      @done << step
      @done.shift while @done.length > LIMIT
      @undone.clear
    end

    # Runs the step's inverses, newest first, gathering the inverses they record into `back`.
    def run(step, back)
      @replay = back
      step.inverses.reverse_each(&:call)
      back
    ensure
      @replay = nil
    end
  end
end
