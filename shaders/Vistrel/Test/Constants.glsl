// Constants shared by the test shaders.
const float TEST_SCALE = 0.5;
