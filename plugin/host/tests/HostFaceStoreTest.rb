# An opened document's faces and edges, which the host holds packed until something asks for
# them, behave as the host's entities: each is one object whatever asks for it, two faces that
# share two points share their edge, an erased face leaves its collection and an undo brings the
# same object back, a face's mesh is the same through its objects and its flat lists; and a large
# model's opening prints its progress.

require_relative 'document_test_support'
require_relative 'triangle_model'
require 'stringio'

FOLDER = Dir.mktmpdir('host-face-store-test-')
at_exit { FileUtils.rm_rf(FOLDER) }
model = Sketchup.active_model || Sketchup.new_model

# Two triangles of a unit square (they share the diagonal 0-2), one material.
square = GltfFixtures::Builder.new
square.node({ 'mesh' => square.mesh('Square', [[0, 0, 0], [1, 0, 0], [1, 0, -1], [0, 0, -1]], [[0, 1, 2], [0, 2, 3]],
                                     material: square.material('Red', [1, 0, 0, 1])) })
path = File.join(FOLDER, 'square.glb')
File.binwrite(path, square.glb_bytes)
Sketchup.open_file(path)
entities = model.definitions.to_a.first.entities
check(entities.count == 7, "two faces and five edges, got #{entities.count} entities")
kinds = [Sketchup::Face, Sketchup::Edge, Sketchup::Drawingelement].map { |kind| entities.grep(kind).length }
check(kinds == [2, 5, 7], "the faces, edges and drawing elements by kind: #{kinds}")
faces = entities.to_a.grep(Sketchup::Face)
check(faces.length == 2 && faces.all? { |f| f.material&.name == 'Red' }, 'the two red faces')
check(entities.at(entities.to_a.index(faces[0])).equal?(faces[0]), 'a face asked for twice is one object')
shared = faces[0].edges & faces[1].edges
check(shared.length == 1 && shared[0].faces.sort_by(&:entityID) == faces.sort_by(&:entityID),
      'the diagonal is one edge of both faces')
check(faces.map(&:entityID).uniq.length == 2 && entities.to_a.map(&:entityID).uniq.length == 7, 'every entity its own id')
# glTF's (1, 0, -1) metres is the host's (1, 1, 0) in inches.
check(entities.bounds.max.to_a.zip([1 / 0.0254, 1 / 0.0254, 0]).all? { |a, b| (a - b).abs < 1e-6 },
      "the collection's bounds: #{entities.bounds.max.to_a}")

# The mesh through its objects and through its flat lists.
mesh = faces[1].mesh(7)
check(mesh.point_values == mesh.points.flat_map(&:to_a), 'the flat points are the points')
check(mesh.uv_values(true) == mesh.uvs(true).flat_map(&:to_a), 'the flat texture coordinates are theirs')
check(mesh.count_points == 3 && mesh.polygons == [[1, 2, 3]], "a triangle's mesh: #{mesh.polygons}")
mesh.add_polygon(3, 2, 1)
check(faces[0].mesh(7).polygons == [[1, 2, 3]], "a polygon added to one mesh is not in another face's")

# Erased as an undoable operation, and back.
model.start_operation('Erase')
entities.erase_entities(faces[0])
model.commit_operation
check(faces[0].deleted? && entities.count == 6 && !entities.to_a.include?(faces[0]), 'the erased face left')
check(shared[0].faces == [faces[1]], 'the diagonal keeps the face still there')
model.undo
check(!faces[0].deleted? && entities.count == 7 && entities.to_a.include?(faces[0]), 'the undo brought the face back')

# A face first reached through an edge, before anything listed the collection, is erased too.
Sketchup.open_file(path)
entities = model.definitions.to_a.first.entities
edge = entities.at(entities.count - 1)
face = edge.faces.first
check(edge.is_a?(Sketchup::Edge) && face.is_a?(Sketchup::Face), "the last entity an edge of a face: #{edge.inspect}")
entities.erase_entities(face)
check(entities.count == 6 && !entities.to_a.include?(face) && entities.to_a.grep(Sketchup::Face).length == 1,
      'the face reached through its edge left the collection')

# A large model tells its progress on the host's terminal and in its status bar.
large = File.join(FOLDER, 'floor.glb')
TriangleModel.write(40_000, large)
Sketchup.status_texts.clear
printed = StringIO.new
$stdout = printed
begin
  Sketchup.open_file(large)
ensure
  $stdout = STDOUT
end
lines = printed.string.lines
check(lines.any? { |l| l.include?('Opening floor.glb: reading 50% (') } &&
      lines.any? { |l| l.include?('Opening floor.glb: building 100% (40,000 of 40,000 faces)') } &&
      lines.last.include?('Opened floor.glb'), "the progress lines: #{lines.inspect}")
check(Sketchup.status_texts.last&.first == 'Opened floor.glb', "the status bar: #{Sketchup.status_texts.last.inspect}")
puts 'PASSED'
