# The stand-in host's window (run by wish, driven by host_window.rb through standard input and
# output): a menu bar with the host's menus and a row of buttons per shown toolbar, as a person
# uses them in the CAD host. What the host sends, one line each, texts as hexadecimal UTF-8:
#   title TEXT | begin | menu PATH ID TEXT SHORTCUT | menu_separator PATH | toolbar NAME
#   | item NAME ID TEXT TOOLTIP ICON | separator NAME | end | state ID STATE | label ID TEXT
#   | message TEXT | notice TITLE TEXT
#   | openpanel TITLE FOLDER NAME | savepanel TITLE FOLDER NAME | asksave QUESTION
# STATE is the host's menu state: 0 enabled, 1 greyed, 8 checked; SHORTCUT is empty or a key
# with Ctrl ("Ctrl+Z"), which the window binds to the command. What it answers:
#   run ID (a person chose a command), inside ID (the X window inside the window's title-bearing
#   one, before the places), place ID X Y W H (where a toolbar button lies on the screen,
#   after each layout once mapped), placed N (the Nth layout's places are all told), menu_shown
#   PATH and menu_hidden PATH (a menu posted or taken down), path PATH (the file a person chose in
#   a file dialog, "-" when cancelled), asked yes|no|cancel (the answer to a question), noticed (a
#   notice was closed), quit (the window was closed).

package require Tk

wm title . "SketchUp"
# The host's main window opens at the top left of the screen, as the CAD host's does.
wm geometry . +0+0
wm protocol . WM_DELETE_WINDOW { answer quit }
option add *tearOff 0

set layoutNumber 0
set shortcuts {}
array set checked {}
array set buttons {}
array set entries {}

proc answer {text} {
    puts stdout $text
    flush stdout
}

proc decoded {hex} {
    return [encoding convertfrom utf-8 [binary format H* $hex]]
}

# The menu widget for a path of titles ("Extensions/Vistrel"), made on first use under the bar.
proc menuFor {path} {
    global menuWidgets
    if {[info exists menuWidgets($path)]} {
        return $menuWidgets($path)
    }
    set titles [split $path /]
    set parent .bar
    set parentPath ""
    foreach title $titles {
        set here [expr {$parentPath eq "" ? $title : "$parentPath/$title"}]
        if {![info exists menuWidgets($here)]} {
            set widget $parent.m[llength [array names menuWidgets]]
            menu $widget -title $here
            $parent add cascade -label $title -menu $widget
            set menuWidgets($here) $widget
        }
        set parent $menuWidgets($here)
        set parentPath $here
    }
    return $parent
}

# A menu on the screen, or off it (the menu bar's copies of the menus are the ones posted):
# "menu_shown PATH" or "menu_hidden PATH", as hexadecimal UTF-8.
proc tellMenu {widget shown} {
    set path [$widget cget -title]
    if {$path ne ""} {
        binary scan [encoding convertto utf-8 $path] H* hex
        answer "menu_[expr {$shown ? "shown" : "hidden"}] $hex"
    }
}
bind Menu <Map> {+tellMenu %W 1}
bind Menu <Unmap> {+tellMenu %W 0}

proc begin {} {
    global menuWidgets buttons entries layoutNumber shortcuts
    incr layoutNumber
    foreach event $shortcuts {
        bind . $event {}
    }
    set shortcuts {}
    catch {destroy .bar}
    catch {destroy .tools}
    array unset menuWidgets
    array unset buttons
    array unset entries
    menu .bar
    . configure -menu .bar
    frame .tools -padx 4 -pady 4
    pack .tools -side top -fill x -before .status
}

proc addMenu {path id label shortcut} {
    global entries checked shortcuts
    set widget [menuFor $path]
    set checked($id) 0
    $widget add checkbutton -label $label -variable checked($id) -command [list ranFromMenu $id] \
        -accelerator $shortcut
    lappend entries($id) [list $widget [$widget index end]]
    if {[regexp {^Ctrl\+(.)$} $shortcut -> key]} {
        set event <Control-[string tolower $key]>
        # The host runs the command unless it is greyed at the time of the key.
        bind . $event [list answer "run $id"]
        lappend shortcuts $event
    }
}

# The studio's windows float above the others, as its panels do beside the CAD host. While the host
# asks something (a file dialog, a question, a message), its window, and with it the dialog that
# the window manager keeps above its window, stays above them: the dialog would open out of sight.
# A window that comes over the dialog meanwhile (a studio window that became active: the window
# manager raises it) has the dialog raised above it again.
set asking 0
proc inFront {script} {
    incr ::asking
    wm attributes . -topmost 1
    bind all <Visibility> {raiseAgain %W %s}
    try {
        return [uplevel 1 $script]
    } finally {
        if {[incr ::asking -1] == 0} {
            bind all <Visibility> {}
            wm attributes . -topmost 0
        }
    }
}

proc raiseAgain {window state} {
    if {$window ne "." && [winfo toplevel $window] eq $window && $state ne "VisibilityUnobscured"} {
        raise $window
    }
}

# The host's file dialogs: the chosen path goes back to the host, "-" when cancelled.
proc askPath {kind title folder name} {
    set options [list -parent . -title $title -filetypes {{{glTF models} {.gltf .glb}} {{All files} *}}]
    if {$folder ne "" && [file isdirectory $folder]} {
        lappend options -initialdir $folder
    }
    if {$kind eq "open"} {
        set path [inFront {tk_getOpenFile {*}$options}]
    } else {
        set path [inFront {tk_getSaveFile {*}$options -initialfile $name -defaultextension .gltf}]
    }
    if {$path eq ""} {
        answer "path -"
    } else {
        binary scan [encoding convertto utf-8 $path] H* hex
        answer "path $hex"
    }
}

proc addMenuSeparator {path} {
    [menuFor $path] add separator
}

proc addToolbar {name} {
    set row .tools.t[llength [winfo children .tools]]
    frame $row
    label $row.name -text $name -font TkSmallCaptionFont
    pack $row.name -side left -padx {0 6}
    pack $row -side top -fill x -pady 2
    set ::toolbarRows($name) $row
}

proc addItem {name id label tooltip icon} {
    global buttons
    set row $::toolbarRows($name)
    set button $row.b$id
    set image ""
    if {$icon ne "" && [file readable $icon]} {
        catch {set image [image create photo -file $icon]}
    }
    button $button -text $label -command [list answer "run $id"] -relief raised
    if {$image ne ""} {
        $button configure -image $image -compound top
    }
    pack $button -side left -padx 1
    set buttons($id) $button
    bind $button <Enter> [list .status configure -text $tooltip]
    bind $button <Leave> [list .status configure -text ""]
}

proc addSeparator {name} {
    set row $::toolbarRows($name)
    set line $row.s[llength [winfo children $row]]
    frame $line -width 2 -height 24 -relief sunken -borderwidth 1
    pack $line -side left -padx 4 -fill y
}

# The menu's check mark is the host's to set: choosing the entry runs the command, and the host's
# next state tells the mark.
proc ranFromMenu {id} {
    set ::checked($id) [expr {!$::checked($id)}]
    answer "run $id"
}

# Reports where each toolbar button lies once the window shows this layout.
proc reportPlaces {number} {
    global buttons layoutNumber
    if {$number != $layoutNumber} {
        return
    }
    if {![winfo ismapped .] || [winfo rootx .] < 0} {
        after 50 [list reportPlaces $number]
        return
    }
    update idletasks
    answer "inside [expr {[winfo id .]}]"
    foreach id [lsort -integer [array names buttons]] {
        set b $buttons($id)
        answer "place $id [winfo rootx $b] [winfo rooty $b] [winfo width $b] [winfo height $b]"
    }
    answer "placed $number"
}

proc finish {} {
    after idle [list reportPlaces $::layoutNumber]
}

proc setState {id state} {
    global buttons entries checked
    set enabled [expr {($state & 1) == 0 ? "normal" : "disabled"}]
    set checked($id) [expr {($state & 8) != 0}]
    if {[info exists buttons($id)]} {
        $buttons($id) configure -state $enabled -relief [expr {$checked($id) ? "sunken" : "raised"}]
    }
    if {[info exists entries($id)]} {
        foreach entry $entries($id) {
            lassign $entry widget index
            $widget entryconfigure $index -state $enabled
        }
    }
}

# A menu entry's text changed (Edit > Undo names the step it takes back).
proc setLabel {id label} {
    global entries
    if {[info exists entries($id)]} {
        foreach entry $entries($id) {
            lassign $entry widget index
            $widget entryconfigure $index -label $label
        }
    }
}

proc askSave {message} {
    set choice [inFront {tk_messageBox -parent . -title "Save Changes" -icon question -type yesnocancel -message $message}]
    answer "asked $choice"
}

proc showMessage {message} {
    inFront {tk_messageBox -parent . -title "SketchUp" -message $message -type ok}
}

# A notice the person reads before the host goes on: its text can be selected and copied
# (Ctrl+A, Ctrl+C), as the paths of files it names are meant to be; OK, Return or Escape closes it.
proc showNotice {title message} {
    set w .notice
    destroy $w
    toplevel $w
    wm title $w $title
    wm transient $w .
    set lines [llength [split $message "\n"]]
    text $w.text -width 90 -height [expr {$lines + 2}] -wrap word -relief flat -padx 10 -pady 10 \
        -background [$w cget -background] -exportselection 1
    $w.text insert end $message
    $w.text configure -state disabled
    button $w.ok -text OK -width 8 -default active -command [list set ::noticed 1]
    pack $w.text -side top -fill both -expand 1
    pack $w.ok -side bottom -pady 8
    bind $w.text <Control-a> {%W tag add sel 1.0 end; break}
    bind $w.text <Control-c> {tk_textCopy %W; break}
    foreach key {<Return> <KP_Enter> <Escape>} {
        bind $w $key [list set ::noticed 1]
    }
    wm protocol $w WM_DELETE_WINDOW [list set ::noticed 1]
    set ::noticed 0
    inFront {
        focus $w.text
        vwait ::noticed
    }
    destroy $w
    answer noticed
}

set windowTitle "SketchUp"

# The host's status bar: a toolbar button's text and help while the pointer is on it, and what the
# host tells (Sketchup.set_status_text: a large model's progress as it opens).
label .status -anchor w -justify left -padx 6 -pady 2 -relief sunken -borderwidth 1 -wraplength 600
pack .status -side bottom -fill x

proc take {line} {
    set fields [split $line " "]
    set arguments [lrange $fields 1 end]
    switch -- [lindex $fields 0] {
        title {
            set ::windowTitle [decoded [lindex $arguments 0]]
            wm title . $::windowTitle
        }
        begin { begin }
        menu {
            lassign $arguments path id label shortcut
            addMenu [decoded $path] $id [decoded $label] [decoded $shortcut]
        }
        menu_separator { addMenuSeparator [decoded [lindex $arguments 0]] }
        toolbar { addToolbar [decoded [lindex $arguments 0]] }
        item {
            lassign $arguments name id label tooltip icon
            addItem [decoded $name] $id [decoded $label] [decoded $tooltip] [decoded $icon]
        }
        separator { addSeparator [decoded [lindex $arguments 0]] }
        end { finish }
        state { setState [lindex $arguments 0] [lindex $arguments 1] }
        label { setLabel [lindex $arguments 0] [decoded [lindex $arguments 1]] }
        message { after idle [list showMessage [decoded [lindex $arguments 0]]] }
        status { .status configure -text [decoded [lindex $arguments 0]] }
        notice { after idle [list showNotice [decoded [lindex $arguments 0]] [decoded [lindex $arguments 1]]] }
        asksave { after idle [list askSave [decoded [lindex $arguments 0]]] }
        openpanel - savepanel {
            lassign $arguments title folder name
            after idle [list askPath [string map {panel ""} [lindex $fields 0]] [decoded $title] [decoded $folder] \
                [decoded $name]]
        }
    }
}

# The host ends: so does its window.
proc readHost {} {
    if {[gets stdin line] < 0} {
        if {[eof stdin]} {
            exit 0
        }
        return
    }
    if {[catch {take $line} error]} {
        puts stderr "host window: $error (in '$line')"
    }
}

fconfigure stdin -blocking 0 -encoding ascii
fileevent stdin readable readHost

# An error in a deferred script goes to the terminal, not to a dialog of its own.
proc bgerror {message} {
    puts stderr "host window: $message"
}
