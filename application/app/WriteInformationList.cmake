# Writes the bundle's information list (cmake -P, run after each link of VistrelStudio): the
# product's version and the day of the build, which the about box and feedback reports show.
# Inputs: OUTPUT (the Info.plist path), VERSION.
string(TIMESTAMP build_date "%Y-%m-%d" UTC)
file(WRITE "${OUTPUT}.new" "<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">
<plist version=\"1.0\">
<dict>
  <key>CFBundleExecutable</key>
  <string>VistrelStudio</string>
  <key>ProductVersion</key>
  <string>${VERSION}</string>
  <key>VersionBuildDate</key>
  <string>${build_date}</string>
</dict>
</plist>
")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
